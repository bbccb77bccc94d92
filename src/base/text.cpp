// The four text operations the path rules are built from. Scans step over
// multi-byte characters whole, so a separator is never found inside one.
#include "base/text.h"

namespace tamsel {

namespace {
// Matches an ASCII space or the platform's full-width space at byte i, setting n to its length in
// bytes; i must lie inside the text.
bool space_at(const Text& text, std::size_t i, std::size_t& n) {
  if (text[i] == ' ') {
    n = 1;
    return true;
  }
  return full_width_space_at(text, i, n);
}
}  // namespace

bool ends_in_separator(const Text& text) {
  bool last = false;
  // Stepping by whole characters keeps a trailing byte of a multi-byte character that equals the
  // separator from counting; an empty text gives false.
  for (std::size_t i = 0; i < text.size(); i += char_length(text, i)) last = text[i] == kSeparator;
  return last;
}

Text cut_to_length(const Text& text, std::size_t limit) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size(); i += char_length(text, i)) {
    // Stops at the first character that would cross limit and drops it whole: a 3-byte character
    // at byte 4 with limit 6 cuts the text to 4 bytes.
    if (i + char_length(text, i) > limit) break;
    end = i + char_length(text, i);
  }
  return text.substr(0, end);
}

bool is_usable_path(const Text& path) { return !path.empty() && path.find('\0') == Text::npos; }

Text join_path(const Text& folder, const Text& name) {
  if (name.empty()) return folder;
  if (folder.empty()) return name;
  if (ends_in_separator(folder)) return folder + name;
  return folder + kSeparator + name;
}

std::size_t utf8_sequence_length(const Text& text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char b = at(0);
  if (b < 0x80) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) low = 0xA0;   // no overlong forms
    if (b == 0xED) high = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  }
  // Zero for a byte that leads nothing (continuation bytes, C0, C1, F5 and up) or for a sequence
  // that the end of the text cuts off.
  if (n == 0 || text.size() - i < n) return 0;
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if ((at(k) & 0xC0) != 0x80) return 0;  // a continuation byte
  }
  return n;
}

Text last_element(const Text& path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == kSeparator) --end;
  std::size_t start = 0;
  // Trailing separators are left outside end first: "/a/b/" ends at 4, its last separator before
  // that is at index 2, so the result is "b".
  for (std::size_t i = 0; i < end; i += char_length(path, i)) {
    if (path[i] == kSeparator) start = i + 1;
  }
  return path.substr(start, end - start);
}

Text parent_folder(const Text& path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == kSeparator) --end;
  std::size_t separator = Text::npos;
  for (std::size_t i = 0; i < end; i += char_length(path, i)) {
    if (path[i] == kSeparator) separator = i;
  }
  if (separator == Text::npos) return ".";
  // A separator only at index 0 means an element at the root, returned as the separator alone.
  return separator == 0 ? Text(1, kSeparator) : path.substr(0, separator);
}

int last_position(const Text& text, const Text& pattern) {
  if (pattern.empty()) return -1;
  int found = -1;
  // Matches are tried only where a character starts, and the last one wins as a 1-based position:
  // "a\b\c" with "\" gives 4.
  for (std::size_t i = 0; i + pattern.size() <= text.size(); i += char_length(text, i)) {
    if (text.compare(i, pattern.size(), pattern) == 0) found = static_cast<int>(i) + 1;
  }
  return found;
}

Text take_middle(const Text& text, int start, int count) {
  // A count that runs past the end is clipped by substr, so it takes the rest.
  if (start < 1 || count <= 0 || static_cast<std::size_t>(start) > text.size()) return Text();
  return text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(count));
}

Text take_right(const Text& text, int count) {
  if (count <= 0) return Text();
  if (static_cast<std::size_t>(count) >= text.size()) return text;
  return text.substr(text.size() - static_cast<std::size_t>(count));
}

Text trim_spaces(const Text& text) {
  std::size_t begin = 0;
  std::size_t n = 0;
  while (begin < text.size() && space_at(text, begin, n)) begin += n;
  // Where the final run of spaces begins, if the text ends in one.
  std::size_t end = text.size();
  bool in_run = false;
  for (std::size_t i = begin; i < text.size();) {
    if (space_at(text, i, n)) {
      if (!in_run) end = i;
      in_run = true;
      i += n;
    } else {
      // A non-space character undoes any cut, so only a run that reaches the end is dropped and
      // inner spaces stay.
      in_run = false;
      end = text.size();
      i += char_length(text, i);
    }
  }
  return text.substr(begin, end - begin);
}

}  // namespace tamsel
