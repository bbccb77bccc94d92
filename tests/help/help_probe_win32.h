#pragma once
// The open help window itself, for the tests of what only the Win32 one has.
#include <windows.h>

#include "help/help_layout.h"

namespace tamsel::help_probe {

// The help window, found by its caption; nullptr when none is open.
HWND help_window();
// One of its controls; nullptr when it has none such.
HWND control_window(HelpControl id);

}  // namespace tamsel::help_probe
