#pragma once
// The Qt front end's folder picker (set_folder_picker).
#include "base/text.h"

namespace tamsel {

// The toolkit's folder dialog over the active window, opened at start when
// that is a folder, else at the home folder; empty when cancelled.
Text pick_folder_qt(const Text& title, const Text& start);

}  // namespace tamsel
