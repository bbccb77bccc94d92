#include "base/wide_win32.h"

namespace tamsel {

std::wstring to_wide(const Text& ansi) {
  if (ansi.empty()) return std::wstring();
  const int size = static_cast<int>(ansi.size());
  // With no output buffer the call returns the count of wide characters needed; the input is
  // passed with its size, so no NUL is counted.
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), length);
  return wide;
}

bool to_ansi_exactly(const wchar_t* wide, Text& out) {
  out.clear();
  BOOL defaulted = FALSE;
  // Passing -1 makes the count include the terminating NUL, which the resize below cuts off again.
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, "?", &defaulted);
  if (length <= 0) return false;
  std::string ansi(static_cast<std::size_t>(length), '\0');
  // Reset so that only the filling call decides: it turns true when any character was replaced by
  // '?'.
  defaulted = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, ansi.data(), length, "?", &defaulted);
  ansi.resize(static_cast<std::size_t>(length - 1));  // without the NUL
  out = ansi;
  return !defaulted;
}

bool has_trimmed_element(const Text& path) {
  for (std::size_t i = 0; i < path.size(); i += char_length(path, i)) {
    const char c = path[i];
    if (c != ' ' && c != '.') continue;
    const std::size_t next = i + 1;
    if (next == path.size() || path[next] == kSeparator) {
      // "." and ".." are elements of their own, not names that end in a dot.
      std::size_t start = path.rfind(kSeparator, i);
      start = start == Text::npos ? 0 : start + 1;
      const Text element = path.substr(start, next - start);
      if (element != "." && element != "..") return true;
    }
  }
  return false;
}

std::wstring exact_wide_path(const Text& path) {
  const std::wstring wide = to_wide(path);
  if (!has_trimmed_element(path)) return wide;
  // For \\server\share the result is \\?\UNC\server\share, because substr(1) keeps one of the two
  // leading backslashes.
  if (wide.size() >= 2 && wide[0] == L'\\' && wide[1] == L'\\') return L"\\\\?\\UNC" + wide.substr(1);
  return L"\\\\?\\" + wide;
}

}  // namespace tamsel
