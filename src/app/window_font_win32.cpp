#include "app/window_font_win32.h"

namespace tamsel {

namespace {
struct OwnedFont {
  HFONT font;
  ~OwnedFont() {
    if (font) DeleteObject(font);
  }
};
}  // namespace

HFONT window_font() {
  // A stock DEFAULT_GUI_FONT grows with the DPI setting and, where SimSun is
  // missing, becomes whatever CJK face the system finds first; neither fits
  // the label and the help text. The height is the cell's, not the em's:
  // SimSun's em fills its cell, so both are the same font there, while a
  // stand-in with internal leading (AR PL UMing under Wine) comes out a pixel
  // smaller instead of a pixel taller, and the help text's 13 lines still fit.
  static const OwnedFont owned{CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                           DEFAULT_PITCH | FF_DONTCARE, "SimSun")};
  return owned.font ? owned.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace tamsel
