/*
 * Keeps set.ini in the program's own folder on Windows.
 */
#include "base/program_folder.h"
#include "settings/settings_file.h"

namespace tamsel {

// Joined with a backslash, the Windows path separator.
Text settings_path() { return program_folder() + "\\set.ini"; }

}  // namespace tamsel
