// The Qt UI session, working folder, event loop and error box.
#include <unistd.h>

#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <cstdlib>
#include <utility>

#include "app/folder_picker_qt.h"
#include "app/frontend.h"
#include "app/program_end_qt.h"
#include "app/qt_platform_choice.h"
#include "base/staging.h"
#include "shell/shell.h"

namespace tamsel::frontend {

namespace {
// Made and deleted by the session, never by exit(): Qt ends the program with
// exit(1) when the X server goes away, and destroying the application then,
// with its connection gone, crashes.
QApplication* g_application = nullptr;
bool g_session_ended = false;

// Runs at exit() before Qt's own objects are destroyed: when the session did
// not end, the display went away in the middle. The backups under way are
// removed, and the program ends without running any more destructors.
void end_without_a_display() {
  if (g_session_ended) return;
  remove_temporaries_under_way();
  _exit(1);
}

// Qt's own texts (the folder picker's) in the program's language.
void load_qt_translations() {
  auto* translator = new QTranslator(g_application);
  if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  }
}
}  // namespace

void begin_ui_session() {
  const std::string platform = preferred_qt_platform(current_platform_setting());
  if (!platform.empty()) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));
  // The program takes no arguments; Qt gets the program's name only.
  static char name[] = "tamsel";
  static char* arguments[] = {name, nullptr};
  static int count = 1;
  g_application = new QApplication(count, arguments);
  g_session_ended = false;
  set_folder_picker(pick_folder_qt);
  static const bool registered = std::atexit(end_without_a_display) == 0;
  static_cast<void>(registered);
  QApplication::setQuitOnLastWindowClosed(false);
  load_qt_translations();
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/tamsel-48.png"));
  icon.addFile(QStringLiteral(":/icons/tamsel-256.png"));
  QApplication::setWindowIcon(icon);
}

void end_ui_session() {
  g_session_ended = true;
  set_folder_picker(nullptr);
  delete std::exchange(g_application, nullptr);
}

void set_working_folder(const Text& folder) {
  if (!folder.empty() && chdir(folder.c_str()) != 0) {
    // A folder that cannot be entered leaves the working directory as it was.
  }
}

void run_message_loop() {
  program_loop_begun(true);
  QApplication::exec();
  program_loop_begun(false);
}

void show_fatal_error(const char* caption, const char* message) {
  QMessageBox::critical(nullptr, QString::fromUtf8(caption), QString::fromUtf8(message));
}

}  // namespace tamsel::frontend
