/*
 * Binds two main-window events to the help actions by storing them in the program's shared event
 * table.
 */
#include "app/help_window.h"
#include "base/events.h"
#include "base/program.h"
#include "help/help_actions.h"

namespace tamsel {

void attach_help_handlers() {
  MainWindowEvents& events = program().events;
  events.button2_clicked = open_help_window;
  events.label4_pressed = open_homepage;
}

}  // namespace tamsel
