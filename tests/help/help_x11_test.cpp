// The Qt help window on a real X server: the states that keep it above other
// windows and off taskbars and pagers are on it while it is shown.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <set>
#include <string>

#include "app/help_window.h"
#include "help/help_layout.h"
#include "help/help_text.h"

namespace tamsel {
namespace {

// Interns the name with only_if_exists 0, so the server creates an atom that does not exist yet. A
// failed request gives XCB_ATOM_NONE. The reply is released with free(), as xcb requires.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
  xcb_atom_t a = XCB_ATOM_NONE;
  if (reply) a = reply->atom;
  free(reply);
  return a;
}

// Reads up to 64 32-bit units of _NET_WM_STATE. A missing reply gives an empty set.
std::set<xcb_atom_t> net_wm_states(xcb_connection_t* c, xcb_window_t window) {
  std::set<xcb_atom_t> states;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr);
  if (!reply) return states;
  const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
  // The value length is in bytes, so dividing by 4 counts atoms: 12 bytes gives 3 states.
  const int count = xcb_get_property_value_length(reply) / 4;
  states.insert(values, values + count);
  free(reply);
  return states;
}

TEST(HelpWindowOnX11, StaysAboveAndOffTaskbarsAndPagers) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X display";
  // This is nullptr when Qt is not running on X11, and the ASSERT stops the test then.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  xcb_connection_t* c = x11->connection();
  bool checked = false;
  // After 300 ms, inside the help window's modal loop, the window is taken as the active modal
  // widget rather than by its caption. Closing it lets open_help_window() return, and checked
  // shows that the timer really ran.
  QTimer::singleShot(300, [&] {
    QWidget* help = QApplication::activeModalWidget();
    ASSERT_NE(help, nullptr);
    const std::set<xcb_atom_t> states = net_wm_states(c, static_cast<xcb_window_t>(help->winId()));
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"}) {
      EXPECT_TRUE(states.count(atom(c, name))) << name;
    }
    checked = true;
    help->close();
  });
  open_help_window();
  EXPECT_TRUE(checked);
}

// Drives the real pointer through the X server's test extension.
bool xdotool(const QStringList& arguments) {
  QProcess process;
  // The wait polls with qWait, so the event loop, and with it the help window, keeps running while
  // xdotool drives the pointer. Success requires a normal exit with code 0.
  process.start("xdotool", arguments);
  while (process.state() != QProcess::NotRunning) QTest::qWait(10);
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

TEST(HelpWindowOnX11, DraggingTheBackgroundMovesTheWindow) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X display";
  QPoint before, after;
  QTimer::singleShot(300, [&] {
    QWidget* help = QApplication::activeModalWidget();
    ASSERT_NE(help, nullptr);
    before = help->frameGeometry().topLeft();
    // (136, 195) is background between and below the buttons, the same spot the other drag tests
    // use.
    const QPoint from = help->mapToGlobal(QPoint(136, 195));
    const QPoint to = from + QPoint(60, 40);
    auto num = [](int v) { return QString::number(v); };
    ASSERT_TRUE(xdotool({"mousemove", num(from.x()), num(from.y())}));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    QTest::qWait(100);
    // The pointer moves in two steps with pauses, so the window manager sees motion during the
    // press before the release.
    ASSERT_TRUE(xdotool({"mousemove", num(from.x() + 20), num(from.y() + 10)}));
    QTest::qWait(100);
    ASSERT_TRUE(xdotool({"mousemove", num(to.x()), num(to.y())}));
    QTest::qWait(100);
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    // Gives the window manager time to apply the move before the frame is read.
    QTest::qWait(300);
    after = help->frameGeometry().topLeft();
    help->close();
  });
  open_help_window();
  // Frame positions are compared, so the window must move by exactly the pointer's 60×40.
  EXPECT_EQ(after, before + QPoint(60, 40));
}

}  // namespace
}  // namespace tamsel

// Forcing xcb only when DISPLAY is set leaves Qt's default platform otherwise, and then both tests
// skip. The QApplication must exist before the tests run.
int main(int argc, char** argv) {
  // This test wants the real X server that the test run provides.
  if (std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
