#pragma once
// The backup run of a drop: every dropped item is backed up as a dated plain
// copy or ZIP archive, its backup folder is opened and the StatusLine reports
// how it went. What the run needs from the user interface it asks of a host,
// which the front end provides; the run knows no windows itself.
#include <memory>
#include <vector>

#include "backup/names.h"
#include "base/progress.h"
#include "base/text.h"

namespace tamsel {

// What a run asks of the user interface, each time at the moment it needs
// the answer: nothing is kept from one question to the next.
class BackupRunHost {
 public:
  virtual ~BackupRunHost() = default;
  // The choices, as the user has them now.
  virtual Location location() const = 0;
  virtual Compression compression() const = 0;
  // The custom folder as chosen (the caption of 标签1).
  virtual Text custom_folder() const = 0;
  // Shows the StatusLine text of an outcome.
  virtual void show_status(const Text& line) = 0;
  // After a drop: each failed item of it with why, one per line (empty when
  // none failed), as the StatusLine's details. Hosts without them ignore it.
  virtual void show_failures(const Text& /*details*/) {}
  // The progress window of one item's copy or archive, open until it is
  // destroyed; null where nothing is shown.
  virtual std::unique_ptr<Progress> open_progress(ProgressKind kind, const Text& item_name) = 0;
};

// The items of a DropList: cut at every CR LF, with no item for an empty rest
// behind the last one. Two adjacent CR LF give an empty item.
std::vector<Text> split_drop_list(const Text& drop_list);

// True for paths that name a whole drive or the file-system root (C:\, C:,
// \\server\share, /), which are never backed up.
bool is_root_path(const Text& path);

// Backs up every item in order. The location is asked once for the drop, the
// compression and the custom folder for each item. The host's StatusLine
// shows each item's outcome ("备份：成功！" or "备份：失败！") as it ends, and
// at the end "备份：失败！" when any item of the drop failed. A plain copy
// shows a copy progress, an archive (of a file or a folder) an archive
// progress. An archive with a progress is written on a thread of its own
// while the calling thread updates the progress about every 30 ms; the
// progress's answer false cancels it, and the item fails. Each item ends
// before the next starts, and the run returns when the last has ended.
void run_backup(const std::vector<Text>& items, BackupRunHost& host);
// The same for a DropList text.
void run_backup(const Text& drop_list, BackupRunHost& host);

}  // namespace tamsel
