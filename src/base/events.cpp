/*
 * Routes an activated control to its handler in program().events. All four radio buttons share one
 * handler, which is told which button was clicked.
 */
#include "base/events.h"

#include "base/program.h"

namespace tamsel {

namespace {
// Calling an empty std::function throws bad_function_call, so events without a handler are
// skipped.
void raise(const std::function<void()>& event) {
  if (event) event();
}
}  // namespace

void control_activated(Control control) {
  MainWindowEvents& events = program().events;
  switch (control) {
    case Control::单选框1:
    case Control::单选框2:
    case Control::单选框3:
    case Control::单选框4:
      if (events.radio_clicked) events.radio_clicked(control);
      break;
    case Control::按钮1: raise(events.button1_clicked); break;
    case Control::按钮2: raise(events.button2_clicked); break;
    case Control::标签1: raise(events.label1_pressed); break;
    case Control::标签4: raise(events.label4_pressed); break;
    default: break;
  }
}

}  // namespace tamsel
