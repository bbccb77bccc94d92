// Characters of UTF-8 text: one well-formed sequence each; a byte that does
// not begin one counts as a character of its own.
#include "base/text.h"

namespace tamsel {

std::size_t char_length(const Text& text, std::size_t i) {
  const std::size_t n = utf8_sequence_length(text, i);
  return n == 0 ? 1 : n;
}

bool full_width_space_at(const Text& text, std::size_t i, std::size_t& n) {
  if (text.compare(i, 3, "\xE3\x80\x80") == 0) {
    n = 3;
    return true;
  }
  return false;
}

bool reaches_exactly(const Text&) { return true; }

Text name_key(const Text& path) { return path; }

bool is_volume_root(const Text&) { return false; }

}  // namespace tamsel
