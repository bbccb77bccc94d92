#pragma once
// The text of the help window, which explains the program.
#include "base/text.h"

namespace tamsel {

// The text of the help box: it begins with a line break, its lines are
// separated by line breaks (CR LF on Windows, LF on Linux) and it does not end
// in one.
Text help_text();

}  // namespace tamsel
