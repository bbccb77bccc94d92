/*
 * Turns a raw path into a ZIP entry name and makes two choices from that name: whether its data is
 * stored rather than deflated, judged by its suffix, and whether the UTF-8 language-encoding flag
 * is set. The helpers only scan bytes and keep no state.
 */
#include "archive/zip_names.h"

#include <cstring>

#include "archive/zip_file.h"

namespace tamsel {
namespace {

const char* const kStoredSuffixes[] = {".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"};

// Only ASCII A to Z are folded, so other bytes must match exactly; a length mismatch returns false
// before any byte is compared.
bool equal_ignoring_case(const Text& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Well-formed UTF-8 throughout.
bool is_utf8(const Text& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8_sequence_length(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool is_ascii(const Text& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

Text entry_name(const Text& name) {
  Text out = name;
  if (kSeparator == '/') return out;
  // Advances by char_length rather than one byte, so the trailing byte of a multibyte character is
  // never taken for a separator.
  for (std::size_t i = 0; i < out.size(); i += char_length(out, i)) {
    if (out[i] == kSeparator) out[i] = '/';
  }
  return out;
}

bool has_stored_suffix(const Text& name) {
  // The suffix runs from the last dot, so "a.tar.gz" is checked as ".gz"; a name without a dot
  // returns false.
  const std::size_t dot = name.rfind('.');
  if (dot == Text::npos) return false;
  const Text suffix = name.substr(dot);
  for (const char* s : kStoredSuffixes) {
    if (equal_ignoring_case(suffix, s)) return true;
  }
  return false;
}

// ASCII names get no flag, and neither do names that are not valid UTF-8.
bool needs_utf8_flag(const Text& name) { return kNamesAreUtf8 && !is_ascii(name) && is_utf8(name); }

}  // namespace tamsel
