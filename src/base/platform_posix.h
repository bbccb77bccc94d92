#pragma once
// What portable code knows of Linux paths and texts (chosen by the build:
// TAMSEL_PLATFORM_HEADER).

namespace tamsel {

inline constexpr char kSeparator = '/';
// The line break of texts shown in the windows.
inline constexpr char kLineBreak[] = "\n";
// A path this short ("/a/") never names an item by itself.
inline constexpr bool kShortPathIsItsOwnName = false;

}  // namespace tamsel
