#include "app/keep_restored_qt.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>

namespace tamsel {

namespace {

class RestoreWhenMinimised final : public QObject {
 public:
  explicit RestoreWhenMinimised(QWidget& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::WindowStateChange && window_.isMinimized()) {
      // Once the window manager has finished minimising: restoring from
      // inside the state change would be undone by it.
      QTimer::singleShot(0, &window_, [window = &window_] {
        if (!window->isMinimized()) return;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
      });
    }
    return false;
  }

 private:
  QWidget& window_;
};

}  // namespace

void keep_restored(QWidget& window) { window.installEventFilter(new RestoreWhenMinimised(window)); }

}  // namespace tamsel
