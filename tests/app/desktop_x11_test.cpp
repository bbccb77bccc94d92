// The program's windows on a real X server with a window manager (openbox),
// which offers to minimise every window and decides who is active: a window
// of the program that gets minimised comes back at once, and a modal window
// that closes hands the activation back to the MainWindow, so that keys such
// as Esc reach it again.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QPushButton>

#include <cstdlib>
#include <functional>

#include "app/frontend.h"
#include "app/help_window.h"
#include "app/main_window_qt.h"
#include "base/controls.h"
#include "help/help_layout.h"
#include "help/help_text.h"
#include "shell/shell.h"

namespace tamsel {
namespace {

// Runs the event loop until done() holds, for up to five seconds.
bool wait_until(const std::function<bool()>& done) {
  for (int i = 0; i < 250; ++i) {
    if (done()) return true;
    QTest::qWait(20);
  }
  return done();
}

// Drives the window manager and the keyboard through the X server.
bool xdotool(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("xdotool"), arguments);
  while (process.state() != QProcess::NotRunning) QTest::qWait(10);
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString id_of(const QWidget* window) { return QString::number(window->winId()); }

// The ICCCM state the window manager gives the window: 1 normal, 3 iconic.
int wm_state(const QWidget* window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11->connection();
  const char name[] = "WM_STATE";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
  if (!atom) return 0;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window->winId()), atom->atom, atom->atom, 0, 2), nullptr);
  std::free(atom);
  int state = 0;
  if (reply && xcb_get_property_value_length(reply) >= 4) {
    state = static_cast<int>(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
  }
  std::free(reply);
  return state;
}

// Notes when Qt has been told that the window is minimised.
class MinimisedSeen final : public QObject {
 public:
  explicit MinimisedSeen(QWidget* window) : window_(window) { window->installEventFilter(this); }
  bool seen = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::WindowStateChange && window_->isMinimized()) seen = true;
    return false;
  }

 private:
  QWidget* window_;
};

// Minimises the window through the window manager, as its frame's button
// does, and tells whether it came back: shown, not minimised, mapped.
::testing::AssertionResult comes_back_after_minimising(QWidget* window) {
  if (!wait_until([&] { return wm_state(window) == 1; })) return ::testing::AssertionFailure() << "never mapped";
  MinimisedSeen minimised(window);
  if (!xdotool({QStringLiteral("windowminimize"), id_of(window)})) {
    return ::testing::AssertionFailure() << "xdotool failed";
  }
  if (!wait_until([&] { return minimised.seen; })) return ::testing::AssertionFailure() << "never minimised";
  if (!wait_until([&] { return !window->isMinimized() && window->isVisible() && wm_state(window) == 1; })) {
    return ::testing::AssertionFailure() << "still minimised (WM_STATE " << wm_state(window) << ")";
  }
  return ::testing::AssertionSuccess();
}

// The MainWindow shown and active, as after the program's start.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = create_main_window();
    ASSERT_NE(window.data(), nullptr);
    frontend::show_main_window();
    ASSERT_TRUE(wait_until([this] { return QApplication::activeWindow() == window; })) << "not active at start";
  }
  void TearDown() override { delete window.data(); }

  // Opens a modal window with open(), runs while_open() once the window is
  // up and active, and checks that the MainWindow is active again afterwards.
  void run_modal(const std::function<void()>& open, const std::function<void(QWidget*)>& while_open) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      QWidget* modal = nullptr;
      const bool up = wait_until([&] {
        modal = QApplication::activeModalWidget();
        return modal && QApplication::activeWindow() == modal;
      });
      EXPECT_TRUE(up) << "the modal window did not become active";
      if (up) while_open(modal);
      ran = true;
      if (QApplication::activeModalWidget() == modal && modal) modal->close();
    });
    open();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(wait_until([this] { return QApplication::activeWindow() == window; }))
        << "the MainWindow is not active after the modal window closed";
  }

  QPointer<MainWindowQt> window;
};

TEST_F(DesktopTest, MinimisedWindowsComeBackAtOnce) {
  EXPECT_TRUE(comes_back_after_minimising(window));
  run_modal([] { open_help_window(); },
            [](QWidget* help) {
              EXPECT_TRUE(comes_back_after_minimising(help));
              // Still the modal window in front of the disabled MainWindow.
              EXPECT_EQ(QApplication::activeModalWidget(), help);
            });
}

TEST_F(DesktopTest, EscClosesTheHelpWindowAndThenTheMainWindow) {
  run_modal([] { open_help_window(); },
            [](QWidget*) {
              EXPECT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
            });
  // A real Esc now reaches the MainWindow, which closes.
  ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
  EXPECT_TRUE(wait_until([this] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
  })) << "Esc did not reach the MainWindow";
}

// Real keys from the X server: Tab walks the window in reading order with one
// stop per radio group, and an arrow key chooses the other button of a group.
TEST_F(DesktopTest, RealTabAndArrowKeysWalkAndChoose) {
  set_selected(Control::单选框3, true);
  set_selected(Control::单选框1, true);
  window->control(Control::单选框3)->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(wait_until([this] { return QApplication::focusWidget() == window->control(Control::单选框3); }));
  for (Control next : {Control::按钮1, Control::单选框1, Control::按钮2, Control::单选框3}) {
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
    EXPECT_TRUE(wait_until([&] { return QApplication::focusWidget() == window->control(next); }))
        << "Tab did not reach control " << static_cast<int>(next);
  }
  ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Right")}));
  EXPECT_TRUE(wait_until([] { return selected(Control::单选框4); })) << "the arrow chose 自定义";
  EXPECT_FALSE(selected(Control::单选框3));
  EXPECT_EQ(QApplication::focusWidget(), window->control(Control::单选框4));
}

// The folder picker opens at the current custom folder, or at home when that
// is no folder, speaks Chinese, and Esc cancels it.
TEST_F(DesktopTest, TheFolderPickerOpensAtTheCustomFolderInChinese) {
  QTemporaryDir custom;
  ASSERT_TRUE(custom.isValid());
  struct Case {
    Text start;
    QString expected;
  };
  const Case cases[] = {
      {QFile::encodeName(custom.path()).toStdString(), custom.path()},
      {QFile::encodeName(custom.path() + QStringLiteral("/gone")).toStdString(), QDir::homePath()},
      {Text(), QDir::homePath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    QString opened_at;
    QStringList buttons;
    Text chosen = "not asked";
    run_modal([&] { chosen = choose_folder("自定义备份目录：", c.start); },
              [&](QWidget* modal) {
                auto* picker = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(picker, nullptr);
                opened_at = picker->directory().absolutePath();
                for (const QPushButton* button : picker->findChildren<QPushButton*>()) buttons << button->text();
                EXPECT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
                EXPECT_TRUE(wait_until([picker] { return !picker->isVisible(); })) << "Esc did not cancel";
              });
    EXPECT_EQ(chosen, Text());
    EXPECT_EQ(opened_at, c.expected);
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(QLatin1Char(' ')).toStdString();
  }
}

}  // namespace
}  // namespace tamsel

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "desktop_x11_test: no X display\n");
    return 1;
  }
  // The program's own session: on X11, with Qt's translations loaded.
  qunsetenv("QT_QPA_PLATFORM");
  const tamsel::frontend::UiSession session;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
