/*
 * Quits the Qt event loop when a program window closes and no other top-level widget is visible,
 * but only while the loop runs.
 */
#include "app/program_end_qt.h"

#include "app/front_end_state_qt.h"

#include <QtWidgets/QApplication>

namespace tamsel {

void program_loop_begun(bool running) { front_end().loop_running = running; }

void program_window_closed(QWidget* window) {
  if (!front_end().loop_running) return;
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other != window && other->isVisible()) return;
  }
  QCoreApplication::quit();
}

}  // namespace tamsel
