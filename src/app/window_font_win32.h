#pragma once
// The font of every window of the program.
#include <windows.h>

namespace tamsel {

// SimSun with 12-pixel lines and the GB2312 character set: what
// DEFAULT_GUI_FONT is on a Chinese Windows at 96 DPI, and what the
// fixed-pixel layout is measured in. Kept in pixels at any DPI, as the layout
// is. Lives as long as the program; never null (the stock font stands in
// should creation fail).
HFONT window_font();

}  // namespace tamsel
