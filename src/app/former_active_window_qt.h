#pragma once
// A modal window that closes hands the activation back to the window that
// had it when it opened, as Windows does for its owner: without this the
// window manager may leave no window of the program active, and keys such as
// Esc go nowhere until a click.
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace tamsel {

class FormerActiveWindow {
 public:
  FormerActiveWindow() : former_(QApplication::activeWindow()) {}
  ~FormerActiveWindow() {
    if (!former_ || !former_->isVisible()) return;
    former_->raise();
    former_->activateWindow();
  }
  // Leaves the activation where it is: the window never showed.
  void forget() { former_ = nullptr; }
  FormerActiveWindow(const FormerActiveWindow&) = delete;
  FormerActiveWindow& operator=(const FormerActiveWindow&) = delete;

 private:
  QPointer<QWidget> former_;
};

}  // namespace tamsel
