#pragma once
// The two operations whose effects reach outside the program: opening a
// folder or address on the desktop, and the modal folder picker. Portable
// code (shell_launch.cpp) consults the hooks; each platform gives the real
// operation below.
#include "shell/shell.h"

namespace tamsel {

// The file manager or browser opens target.
void open_on_desktop(const Text& target);
// The platform's folder picker, opened at start when that is a folder;
// empty when cancelled (Linux has none below the front end).
Text pick_folder(const Text& title, const Text& start);

}  // namespace tamsel
