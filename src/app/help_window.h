#pragma once
// The help window: a small modal window that explains the program and offers
// a desktop shortcut and the homepage (help_window_qt.cpp,
// help_window_win32.cpp).

namespace tamsel {

// Creates the window afresh, shows it modal over every other top-level window
// of the program and returns when it is closed.
void open_help_window();

// Attaches the help handlers to the main window's events: "帮助" opens the
// help window, pressing the status line opens the homepage.
void attach_help_handlers();

}  // namespace tamsel
