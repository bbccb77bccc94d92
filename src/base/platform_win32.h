#pragma once
// What portable code knows of Windows paths and texts (chosen by the build:
// TAMSEL_PLATFORM_HEADER).

namespace tamsel {

inline constexpr char kSeparator = '\\';
// The line break of texts shown in the windows.
inline constexpr char kLineBreak[] = "\r\n";
// A drive root such as C:\ is three bytes long and is its own item name.
inline constexpr bool kShortPathIsItsOwnName = true;

}  // namespace tamsel
