#pragma once
// What the shared help window tests ask of a real front end: the open help
// window and its controls as the user sees them, the user's clicks, and a
// window of the test beside it. One implementation per platform.
#include <functional>
#include <memory>

#include "app/layout.h"
#include "base/text.h"
#include "help/help_layout.h"

namespace tamsel::help_probe {

// Opens the help window and runs check inside its modal loop while it is
// open, then presses Esc in its edit box, which must close it. Records a test
// failure when check could not run, when Esc left the window open (it is then
// closed after a while, so the test ends) or when something of it is left.
void open_and_check(const std::function<void()>& check);

// These read and act on the open help window: call them inside a check.
Text caption();
Point frame_origin();  // the outer frame's corner in screen coordinates
Area primary_screen();
bool enabled();

bool has_control(HelpControl id);
Area place_of(HelpControl id);  // relative to the client area
Text text_of(HelpControl id);
bool has_focus(HelpControl id);
void set_edit_text(const Text& text);
void click(HelpControl button);

// A plain top-level window of the test, shown, standing in for the MainWindow.
class OtherWindow {
 public:
  OtherWindow();
  ~OtherWindow();
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;

  bool shown() const;
  void disable();
  // Makes it the active window; whether it is the active window, after the
  // window system has had a moment to settle.
  void activate();
  bool active();
  // Whether the user's input reaches it now.
  bool takes_input();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tamsel::help_probe
