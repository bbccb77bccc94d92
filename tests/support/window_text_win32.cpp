/*
 * Sizes a buffer one past the reported length for the terminator, then trims it to the characters
 * actually copied.
 */
#include "support/window_text_win32.h"

namespace tamsel::test {

Text window_text(HWND window) {
  int length = GetWindowTextLengthA(window);
  Text text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  int got = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

}  // namespace tamsel::test
