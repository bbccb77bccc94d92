// The window probe over the Qt MainWindow: its widgets and synthetic input.
#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGroupBox>

#include "app/label_qt.h"
#include "app/main_window_qt.h"
#include "window_probe.h"

namespace tamsel::test {

namespace {
// window() and control() below look up the main window and its controls afresh on every call, so
// each probe reads the live widgets.
MainWindowQt* window() { return main_window(); }
QWidget* control(Control id) { return window()->control(id); }
}  // namespace

void open_main_window() { create_main_window(); }

void close_main_window() {
  // pump() then processes the events still queued, so they are handled here and not during the
  // next test.
  delete window();
  pump();
}

// Handles the events already pending for this thread and returns without waiting for more.
void pump() { QCoreApplication::processEvents(); }

Text window_caption() { return window()->windowTitle().toStdString(); }
bool window_visible() { return window()->isVisible(); }

bool window_fixed() {
  Qt::WindowFlags flags = window()->windowFlags();
  // Fixed means a size that cannot change, because minimum equals maximum, and a close button but
  // neither a minimize nor a maximize button.
  return window()->minimumSize() == window()->maximumSize() && (flags & Qt::WindowCloseButtonHint) &&
         !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

bool window_on_top() { return window()->windowFlags() & Qt::WindowStaysOnTopHint; }

// A tool window gets no taskbar entry.
bool window_off_taskbar() { return (window()->windowFlags() & Qt::WindowType_Mask) == Qt::Tool; }

// frameGeometry includes the window manager's frame, so this is the outer top-left corner, not
// that of the client area.
Point frame_origin() { return {window()->frameGeometry().x(), window()->frameGeometry().y()}; }

Area primary_screen() {
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  return {screen.x(), screen.y(), screen.width(), screen.height()};
}

bool has_control(Control id) { return control(id) != nullptr; }

bool parent_is(Control id, std::optional<Control> parent) {
  // No parent stands for the main window itself, as in children_of.
  return control(id)->parentWidget() == (parent ? control(*parent) : window());
}

Area place_of(Control id) {
  // geometry() is given in the parent widget's coordinates.
  QRect r = control(id)->geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

Text text_of(Control id) {
  QWidget* widget = control(id);
  // LabelQt::text() already gives Text, so it needs no conversion; widgets of any other kind read
  // as "?".
  if (auto* label = dynamic_cast<LabelQt*>(widget)) return label->text();
  if (auto* button = dynamic_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  if (auto* box = dynamic_cast<QGroupBox*>(widget)) return box->title().toStdString();
  return "?";
}

std::vector<Control> children_of(std::optional<Control> parent) {
  std::vector<Control> list;
  QWidget* owner = parent ? control(*parent) : window();
  // The result follows the owner's children() order; children that no Control maps to, such as
  // layouts, are skipped.
  for (QObject* child : owner->children()) {
    for (const ControlEntry& entry : main_window_controls()) {
      if (child == control(entry.id)) list.push_back(entry.id);
    }
  }
  return list;
}

Text tooltip_of(Control label) { return control(label)->toolTip().toStdString(); }

bool checked(Control radio) {
  auto* button = dynamic_cast<QAbstractButton*>(control(radio));
  // A control that is not a button reads as unchecked instead of failing.
  return button && button->isChecked();
}

// QTest sends a press and a release at this point, measured from the widget's top-left corner; the
// single presses below use (3, 3).
void click(Control button) { QTest::mouseClick(control(button), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6)); }
void press_left(Control id) { QTest::mousePress(control(id), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3)); }
void release_left(Control id) { QTest::mouseRelease(control(id), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3)); }
void click_right(Control id) { QTest::mouseClick(control(id), Qt::RightButton, Qt::NoModifier, QPoint(3, 3)); }

// Registered means the window accepts drops and the drop component is attached to this very
// window.
bool drop_target_registered() { return window()->acceptDrops() && window()->drop_component().window() == window(); }

bool drop_target_registers_again() { return register_drop_target(window()->drop_component(), window()); }

// An ampersand and a byte that is not UTF-8.
Text awkward_folder() { return "/home/u/R&D \xE5\xA4\x87\xFF"; }

}  // namespace tamsel::test
