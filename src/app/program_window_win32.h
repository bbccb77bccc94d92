#pragma once
// What every top-level window of the program shares on Windows: its icon,
// and that it is never left minimised, having no taskbar button to come back
// from (a desktop's "minimise all" or another program may minimise it).
#include <windows.h>

namespace tamsel {

// The program's icon from its resources at the system's large or small size;
// shared, never destroyed.
HICON program_icon(bool small);

// Call first from a window procedure: minimising is refused, and a window
// that was minimised anyway is restored. True when the message is handled.
bool refuse_minimising(HWND window, UINT message, WPARAM wparam);

}  // namespace tamsel
