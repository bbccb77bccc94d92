#pragma once
// The shell services the rest of the program calls: folder test and creation,
// opening, copying, the folder picker, the desktop folder and shortcuts.
#include <vector>

#include "base/progress.h"
#include "base/text.h"

namespace tamsel {

bool is_folder(const Text& path);
bool create_folder(const Text& path);
// Opens target in the file manager or browser; the program's open hook
// stands in for the desktop where set.
void shell_open(const Text& target);
// Copies the file or folder tree at source to the path target; true when the
// whole copy is at target. It is written under a temporary name and takes the
// target's name only when complete; nothing at target is ever replaced, and a
// failed copy leaves nothing. On Linux the copy reports to progress when one
// is given, and stops (and fails) when progress answers false; on Windows the
// shell shows its own progress dialog and progress is unused.
bool shell_copy(const Text& target, const Text& source, Progress* progress = nullptr);
// The copy itself: to the new path target, which nothing may hold yet. What
// it made is removed again when it fails. Progress as for shell_copy. The
// folders left_out (the backup's own, when a custom folder lies inside the
// source) are not copied; where the shell copies (Windows) and one of them
// lies inside the source, the copy fails before the shell is called.
bool copy_to_new(const Text& target, const Text& source, Progress* progress = nullptr,
                 const std::vector<Text>& left_out = {});
// The folder picker, opened at start when that is a folder; empty when
// cancelled, and where there is no picker. The program's choose-folder hook
// stands in for it where set, then the front end's picker (the Linux port's
// toolkit dialog, set at start), then the shell's own (Windows).
Text choose_folder(const Text& title, const Text& start = Text());
Text desktop_path();
bool create_shortcut(const Text& link, const Text& target);

}  // namespace tamsel
