// Characters of the ANSI code page: a lead byte, as the code page defines
// it, takes the byte after it into the same character.
#include <windows.h>

#include "base/text.h"
#include "base/wide_win32.h"

namespace tamsel {

std::size_t char_length(const Text& text, std::size_t i) {
  if (i + 1 < text.size() && IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(text[i]))) return 2;
  return 1;
}

bool full_width_space_at(const Text& text, std::size_t i, std::size_t& n) {
  if (i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xA1 &&
      static_cast<unsigned char>(text[i + 1]) == 0xA1) {
    n = 2;
    return true;
  }
  return false;
}

bool reaches_exactly(const Text& path) { return path.find_first_of("?*") == Text::npos && !has_trimmed_element(path); }

Text name_key(const Text& path) {
  Text folded = path;
  for (std::size_t i = 0; i < folded.size(); i += char_length(folded, i)) {
    if (folded[i] >= 'A' && folded[i] <= 'Z') folded[i] = static_cast<char>(folded[i] - 'A' + 'a');
  }
  return folded;
}

bool is_volume_root(const Text& path) {
  if (path.size() == 2 && path[1] == ':') return true;  // a drive
  if (path.size() >= 2 && path[0] == kSeparator && path[1] == kSeparator) {
    // \\server and \\server\share are network roots.
    int separators = 0;
    for (std::size_t i = 2; i < path.size(); i += char_length(path, i)) {
      if (path[i] == kSeparator) ++separators;
    }
    return separators <= 1;
  }
  return false;
}

}  // namespace tamsel
