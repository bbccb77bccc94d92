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

// The progress windows of one drop. On Linux items of one kind that follow
// each other share one window, which names each in turn: a drop of many
// short items shows one steady window, appearing half a second into the
// drop, and the events wait no longer than in one long item. That window
// closes when an item of the other kind opens its own, or when this goes.
// On Windows each item has a window of its own, whose updates dispatch the
// waiting messages at every item.
class DropProgressWindows {
 public:
  DropProgressWindows();
  ~DropProgressWindows();
  DropProgressWindows(const DropProgressWindows&) = delete;
  DropProgressWindows& operator=(const DropProgressWindows&) = delete;

  // The progress of the drop's next item; null where nothing is shown.
  std::unique_ptr<Progress> open(ProgressKind kind, const Text& item_name);

 private:
  struct Kept;
  std::unique_ptr<Kept> kept_;
};

}  // namespace tamsel
