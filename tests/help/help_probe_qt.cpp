// The help probe over the Qt help window: its widgets and synthetic input.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "app/help_window.h"
#include "help/help_layout.h"
#include "help/help_text.h"
#include "help_probe.h"
#include "help_probe_qt.h"

namespace tamsel::help_probe {

namespace {
// The form names the buttons are found by.
const char* button_name(HelpControl id) { return id == HelpControl::按钮1 ? "按钮1" : "按钮2"; }

// Looks the help window up again on every call and gives nullptr while none is visible. The edit
// box is found by type, as the first QPlainTextEdit child. A button is found by the object name
// from button_name, so any id other than 按钮1 is looked up as "按钮2".
QWidget* control(HelpControl id) {
  QWidget* help = help_window();
  if (!help) return nullptr;
  if (id == HelpControl::编辑框1) return help->findChild<QPlainTextEdit*>();
  return help->findChild<QPushButton*>(QString::fromUtf8(button_name(id)));
}

// Callable only while the help window is visible, because help_window() is dereferenced directly.
QPlainTextEdit* edit() { return help_window()->findChild<QPlainTextEdit*>(); }
}  // namespace

// Matches only a visible top-level widget whose title equals kHelpCaption read as UTF-8, so a
// window that has been closed or hidden no longer counts.
QWidget* help_window() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowTitle() == QString::fromUtf8(kHelpCaption)) return w;
  }
  return nullptr;
}

// A zero-delay single-shot fires only once an event loop runs, and here that loop is the one
// inside open_help_window(). The check therefore runs while the window is open, and the Esc that
// follows should end that loop.
void open_and_check(const std::function<void()>& check) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    QWidget* help = help_window();
    ran = true;
    // A failing ASSERT leaves only this lambda, skipping the check and the Esc; the watchdog below
    // then closes the window.
    ASSERT_NE(help, nullptr);
    check();
    QTest::keyClick(edit(), Qt::Key_Escape);
  });
  // Ten-second watchdog: if Esc does not close the window, it records a failure and closes the
  // window itself, so open_help_window() returns instead of hanging.
  QTimer stuck;
  stuck.setSingleShot(true);
  QObject::connect(&stuck, &QTimer::timeout, [] {
    ADD_FAILURE() << "the help window did not close on Esc";
    if (QWidget* help = help_window()) help->close();
  });
  stuck.start(10000);
  open_help_window();
  // Stopped here so that a pending watchdog cannot fire during a later test.
  stuck.stop();
  EXPECT_TRUE(ran);
  // After the modal loop has returned, no help window and no modal widget may be left behind.
  EXPECT_EQ(help_window(), nullptr) << "the window outlives its opening";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

Text caption() { return help_window()->windowTitle().toUtf8().toStdString(); }

// A top-level widget's position is its frame's.
Point frame_origin() { return {help_window()->pos().x(), help_window()->pos().y()}; }

// The geometry is in virtual-desktop coordinates, so x and y can be nonzero when there are several
// screens.
Area primary_screen() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  return {screen.x(), screen.y(), screen.width(), screen.height()};
}

bool enabled() { return help_window()->isEnabled(); }

bool has_control(HelpControl id) { return control(id) != nullptr; }

Area place_of(HelpControl id) {
  // geometry() is relative to the parent, which gives the control's place in the help window's
  // client area.
  const QRect r = control(id)->geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

Text text_of(HelpControl id) {
  QWidget* widget = control(id);
  if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) return box->toPlainText().toUtf8().toStdString();
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text().toUtf8().toStdString();
  // A missing control also ends here, because qobject_cast of nullptr yields nullptr.
  return "?";
}

// focusWidget() is the window's focused child even when the window itself is not active.
bool has_focus(HelpControl id) { return help_window()->focusWidget() == control(id); }

void set_edit_text(const Text& text) { edit()->setPlainText(QString::fromUtf8(text)); }

void click(HelpControl button) { qobject_cast<QPushButton*>(control(button))->click(); }

// The button is declared after its parent window, so it is destroyed first and detaches itself,
// and the window does not delete it a second time.
struct OtherWindow::Parts {
  QWidget window;
  QPushButton button{"other", &window};
  int clicks = 0;
  bool exposed = false;
};

OtherWindow::OtherWindow() : parts_(std::make_unique<Parts>()) {
  parts_->button.setGeometry(10, 10, 80, 30);
  parts_->window.resize(200, 100);
  parts_->window.show();
  // Waits for the window system to map the window; the outcome is kept for shown().
  parts_->exposed = QTest::qWaitForWindowExposed(&parts_->window);
  // The lambda holds a raw Parts pointer; the connection is dropped when the button, a member of
  // Parts, is destroyed.
  QObject::connect(&parts_->button, &QPushButton::clicked, [parts = parts_.get()] { ++parts->clicks; });
}

OtherWindow::~OtherWindow() = default;

bool OtherWindow::shown() const { return parts_->exposed; }

void OtherWindow::activate() {
  parts_->window.raise();
  parts_->window.activateWindow();
}

bool OtherWindow::active() {
  // Activation comes asynchronously from the window system: this polls up to 100 times at 20 ms,
  // about 2 s, while processing events.
  for (int i = 0; i < 100 && QApplication::activeWindow() != &parts_->window; ++i) QTest::qWait(20);
  return QApplication::activeWindow() == &parts_->window;
}
void OtherWindow::disable() { parts_->window.setEnabled(false); }

// Clicks its button as the window system would deliver the click.
bool OtherWindow::takes_input() {
  const int before = parts_->clicks;
  // The point (50, 25) in window coordinates lies inside the button's 10..90 × 10..40 rectangle. A
  // click blocked by a modal window or a disabled window leaves the click count unchanged.
  QTest::mouseClick(parts_->window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 25));
  return parts_->clicks > before;
}

}  // namespace tamsel::help_probe
