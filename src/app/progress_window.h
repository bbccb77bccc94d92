#pragma once
// The progress windows of the front end (base/progress.h), one look for each
// kind of work:
// - Archive: a small window titled "备份" with the item's name and a bar of
//   the percentage, shown at once, without a way to close it (an archive
//   cannot be stopped halfway).
// - Copy: on Linux the dialog "正在复制..." with what is being copied, what is
//   done and what remains, a bar and "取消"; it appears when the copy lasts
//   longer than half a second. On Windows the shell shows its own dialog, and
//   there is no window here.
// While a window is open the program's other windows take no input. It
// closes when it is destroyed.
#include <memory>

#include "base/progress.h"
#include "base/text.h"

namespace tamsel {

// Null where nothing is shown: a Copy on Windows, and on Linux without a
// QApplication (command-line tools, plain tests) or outside its thread.
std::unique_ptr<Progress> open_progress_window(ProgressKind kind, const Text& item_name);

}  // namespace tamsel
