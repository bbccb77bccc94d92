#pragma once
// The rules for an entry's name: separators, the stored suffixes and the
// language-encoding flag.
#include "base/text.h"

namespace tamsel {

// The platform's separators become "/", stepping over two-byte characters
// whose second byte happens to equal the separator.
Text entry_name(const Text& name);

// True when the name's suffix (from its last ".") is one of the suffixes of
// data that is compressed already, compared without regard to case.
bool has_stored_suffix(const Text& name);

// True when the name needs the language-encoding flag: the platform's names
// are UTF-8 and this one is valid UTF-8 and not plain ASCII.
bool needs_utf8_flag(const Text& name);

}  // namespace tamsel
