#pragma once
// Where the handlers of the MainWindow's events attach (program().events).
// The front end raises the events; an event without a handler does nothing.
#include <functional>
#include <vector>

#include "base/controls.h"
#include "base/text.h"

namespace tamsel {

struct MainWindowEvents {
  std::function<void()> created;  // after the drop target is registered
  // One call per drop, with the dropped paths whole, in the source's order.
  std::function<void(const std::vector<Text>& paths)> dropped;
  std::function<void(Control radio)> radio_clicked;  // 单选框1 .. 单选框4, every click
  std::function<void()> button1_clicked;             // "设置"
  std::function<void()> button2_clicked;             // "帮助"
  std::function<void()> label1_pressed;              // left button down on 标签1
  std::function<void()> label4_pressed;              // left button down on the StatusLine
};

// A click on a radio button or push button, or a left button press on a
// label: raises that control's event. Controls without one are ignored.
void control_activated(Control control);

}  // namespace tamsel
