#include "base/events.h"

namespace tamsel {

namespace {
void raise(const std::function<void()>& event) {
  if (event) event();
}
}  // namespace

MainWindowEvents& main_window_events() {
  static MainWindowEvents events;
  return events;
}

void control_activated(Control control) {
  MainWindowEvents& events = main_window_events();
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
