#pragma once
// The progress windows of the front end (base/progress.h), one look for each
// kind of work:
// - Archive: a small window titled "备份" with the item's name, a bar of the
//   percentage of bytes done (of entries when there are no bytes) and
//   "取消".
// - Copy: on Linux the dialog "正在复制..." with what is being copied, what is
//   done and what remains, a bar and "取消". On Windows the shell shows its
//   own dialog, and there is no window here.
// A window appears only when the work lasts longer than half a second: the
// first update at or after 500 ms from its opening shows it, so short work
// shows nothing. "取消", Esc and the close box all cancel: update answers
// false from then on. From its opening to its closing the program's other
// windows take no input, whether it has appeared yet or not; updates handle
// the waiting events, so that all windows repaint and it can be moved. It
// closes when it is destroyed.
#include <memory>

#include "base/progress.h"
#include "base/text.h"

namespace tamsel {

// Null where nothing is shown: a Copy on Windows, and on Linux without a
// QApplication (command-line tools, plain tests) or outside its thread.
std::unique_ptr<Progress> open_progress_window(ProgressKind kind, const Text& item_name);

}  // namespace tamsel
