#include "archive/zip_names.h"

#include <cstring>

#include "archive/zip_file.h"

namespace tamsel {
namespace {

const char* const kStoredSuffixes[] = {".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"};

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

// Well-formed UTF-8: shortest forms only, no surrogates, nothing past
// U+10FFFF.
bool is_utf8(const Text& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i < length || p[i + 1] < low || p[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    }
    i += length;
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
  for (std::size_t i = 0; i < out.size(); i += char_length(out, i)) {
    if (out[i] == kSeparator) out[i] = '/';
  }
  return out;
}

bool has_stored_suffix(const Text& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == Text::npos) return false;
  const Text suffix = name.substr(dot);
  for (const char* s : kStoredSuffixes) {
    if (equal_ignoring_case(suffix, s)) return true;
  }
  return false;
}

bool needs_utf8_flag(const Text& name) { return kNamesAreUtf8 && !is_ascii(name) && is_utf8(name); }

}  // namespace tamsel
