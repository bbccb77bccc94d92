#pragma once
// Names between the ANSI code page and UTF-16. The program works in the ANSI
// code page, but the system's names are UTF-16: a name the code page cannot
// hold exactly is never replaced by a look-alike ("pâte" by "pate", "한" by
// "?"), and a name that ends in a space or a dot is reached as it is, not as
// the ANSI functions trim it.
#include <windows.h>

#include <string>

#include "base/text.h"

namespace tamsel {

// The UTF-16 form of an ANSI text (every ANSI text has one).
std::wstring to_wide(const Text& ansi);

// The ANSI form of a UTF-16 name; false when the code page cannot hold it
// exactly (out is then the name with '?' in place of what it cannot hold).
bool to_ansi_exactly(const wchar_t* wide, Text& out);

// The path as the wide functions take it to reach exactly the named entry:
// with the \\?\ prefix when an element ends in a space or a dot (which the
// ANSI functions would trim), else as it is.
std::wstring exact_wide_path(const Text& path);

// True when an element of the path ends in a space or a dot.
bool has_trimmed_element(const Text& path);

}  // namespace tamsel
