// The Qt UI session, working folder, event loop and error box.
#include <unistd.h>

#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <cstdlib>

#include "app/folder_picker_qt.h"
#include "app/front_end_state_qt.h"
#include "app/frontend.h"
#include "app/program_end_qt.h"
#include "app/qt_platform_choice.h"
#include "base/program.h"
#include "base/staging.h"
#include "shell/shell.h"

namespace tamsel::frontend {

namespace {
// Runs at exit() before Qt's own objects are destroyed: when the session did
// not end, the display went away in the middle. The backups under way are
// removed, and the program ends without running any more destructors.
void end_without_a_display() {
  if (front_end().session_ended) return;
  remove_temporaries_under_way();
  _exit(1);
}

// Qt's own texts (the folder picker's) in the program's language.
void load_qt_translations(QApplication& application) {
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  }
}

// The program takes no arguments; Qt gets the program's name only, and keeps
// what it is given for as long as the application lives.
int& argument_count() {
  static int count = 1;
  return count;
}
char** arguments() {
  static char name[] = "tamsel";
  static char* list[] = {name, nullptr};
  return list;
}
}  // namespace

// The application, owned by the session on program_start's stack: Qt ends the
// program with exit(1) when the X server goes away, and exit() never
// destroys it then (destroying it with its connection gone crashes).
struct UiSession::Parts {
  QApplication application{argument_count(), arguments()};
};

UiSession::UiSession() {
  const std::string platform = preferred_qt_platform(current_platform_setting());
  if (!platform.empty()) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));
  // The context is made before the exit handler is registered, so that it
  // is still there when the handler runs.
  front_end().session_ended = false;
  parts_ = std::make_unique<Parts>();
  program().folder_picker = pick_folder_qt;
  static const bool registered = std::atexit(end_without_a_display) == 0;
  static_cast<void>(registered);
  QApplication::setQuitOnLastWindowClosed(false);
  load_qt_translations(parts_->application);
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/tamsel-48.png"));
  icon.addFile(QStringLiteral(":/icons/tamsel-256.png"));
  QApplication::setWindowIcon(icon);
}

UiSession::~UiSession() {
  front_end().session_ended = true;
  program().folder_picker = nullptr;
  parts_.reset();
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
