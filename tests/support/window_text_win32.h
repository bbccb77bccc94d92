#pragma once
// The text of a window, as the tests of every subsystem read it back.
#include <windows.h>

#include "base/text.h"

namespace tamsel::test {

// The window's whole text (caption or control text) in the ANSI code page;
// empty for a window that is gone.
Text window_text(HWND window);

}  // namespace tamsel::test
