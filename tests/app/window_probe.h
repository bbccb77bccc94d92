#pragma once
// What the shared MainWindow tests ask of a real front end: the window and
// its controls as the user sees them, and the user's clicks and presses.
// One implementation per platform.
#include <optional>
#include <vector>

#include "app/layout.h"
#include "base/controls.h"
#include "base/text.h"

namespace tamsel::test {

// Creates the MainWindow, hidden, with everything it needs around it.
void open_main_window();
// Destroys it and handles what its going leaves behind.
void close_main_window();
// Handles the messages or events that are waiting.
void pump();

Text window_caption();
bool window_visible();
bool window_fixed();  // neither resizable nor with minimise or maximise boxes
bool window_on_top();
bool window_off_taskbar();
Point frame_origin();  // the outer frame's corner in screen coordinates
Area primary_screen();

bool has_control(Control id);
// Whether the control's parent is that control, or the MainWindow for none.
bool parent_is(Control id, std::optional<Control> parent);
Area place_of(Control id);  // relative to its parent's client area
Text text_of(Control id);
// The controls directly inside the parent (none: the MainWindow) in creation order.
std::vector<Control> children_of(std::optional<Control> parent);
bool checked(Control radio);
// The text a label shows on hover (its tooltip); empty for none.
Text tooltip_of(Control label);

void click(Control button);   // left click on a radio or push button
void press_left(Control id);  // left button down on a control
void release_left(Control id);
void click_right(Control id);

// Whether the MainWindow takes drops through its drop component now.
bool drop_target_registered();
// Whether the component takes the MainWindow a second time.
bool drop_target_registers_again();

// A label caption with an ampersand and bytes that are special on the platform.
Text awkward_folder();

}  // namespace tamsel::test
