#include "backup/run_backup.h"

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "archive/zip_compress.h"
#include "backup/archive_task.h"
#include "backup/copy_task.h"
#include "backup/names.h"
#include "base/held_folder.h"
#include "base/staging.h"
#include "shell/shell.h"

namespace tamsel {

namespace {

const char kSucceeded[] = "备份：成功！";
const char kFailed[] = "备份：失败！";

// More backups of one item within one second than this are not expected.
constexpr int kMaxNumberedTargets = 9999;

// How long the user interface waits for an archive between two looks at it.
constexpr std::chrono::milliseconds kProgressStep{30};

// How far the archive has come, as the control follows it.
ProgressState archive_state(const ArchiveControl& control) {
  ProgressState state;
  state.listing = !control.measured.load();
  state.total.items = control.entries_total.load();
  state.total.bytes = control.bytes_total.load();
  state.done.items = control.entries_done.load();
  state.done.bytes = control.bytes_done.load();
  return state;
}

// Writes the archive on a thread of its own; this thread keeps the progress
// window and every other window of the program alive meanwhile, and the
// window's answer false cancels the writing.
bool write_archive_with_progress(const Text& source, const Text& staged, Progress& progress,
                                 const std::vector<Text>& left_out) {
  ArchiveControl control;
  control.left_out = left_out;
  ArchiveTask task(source, staged, control);
  while (!task.wait_for(kProgressStep)) {
    if (!progress.update(archive_state(control))) control.cancel = true;
  }
  return task.result() == 1;
}

// Makes the plain copy on a thread of its own; this thread keeps the progress
// window and every other window of the program alive meanwhile. The window's
// answer false fails the copy at once, however long its thread still takes
// to stop (a file system that does not answer); keep stays alive until then.
bool copy_with_progress(const Text& source, const Text& staged, Progress& progress,
                        const std::vector<Text>& left_out, std::shared_ptr<const void> keep) {
  CopyTask task(staged, source, left_out, std::move(keep));
  while (!task.wait_for(kProgressStep)) {
    if (!progress.update(task.state())) return false;  // the task cancels as it goes
  }
  return task.result();
}

// Writes the backup of source into the new path staged, showing its progress
// where the host has a window for it; the window names the item and, in a
// drop of several, which of them it is (" (3/2000)"). The folders left_out
// (the backup's own, when they lie inside a dropped folder) are not backed up
// with it.
bool write_backup(const Text& source, Compression compression, const Text& staged, BackupRunHost& host,
                  const std::vector<Text>& left_out, std::shared_ptr<const void> keep, const Text& position) {
  Text name_source = source;
  const Text shown_name = item_name(name_source) + position;
  if (compression == Compression::PlainCopy) {
    std::unique_ptr<Progress> progress = host.open_progress(ProgressKind::Copy, shown_name);
    if (progress) return copy_with_progress(source, staged, *progress, left_out, std::move(keep));
    return copy_to_new(staged, source, nullptr, left_out);
  }
  std::unique_ptr<Progress> progress = host.open_progress(ProgressKind::Archive, shown_name);
  if (progress) return write_archive_with_progress(source, staged, *progress, left_out);
  ArchiveControl control;  // every core all the same
  control.left_out = left_out;
  return write_archive(source, staged, {}, &control) == 1;
}

// The BackupFolders a drop has opened so far, each once: a drop of many
// items into one folder opens one file manager window, not one per item.
//
// A drop opens at most kMostWindows windows: a large drop whose backups lie
// in more folders than that would bury the desktop in file managers. Past
// them, the folder that holds each further backup folder is opened instead,
// once (the items' own folder, where the new backup folders sit, or the
// custom base).
class OpenedFolders {
 public:
  static constexpr int kMostWindows = 5;

  void open(const Text& folder) {
    if (!seen_.insert(key(folder)).second) return;
    if (windows_ < kMostWindows) {
      ++windows_;
      shell_open(folder);
      return;
    }
    const Text parent = parent_folder(folder);
    if (parent != "." && parents_.insert(key(parent)).second) shell_open(parent);
  }

 private:

  // Windows names differ in the case of their letters only are one folder.
  static Text key(const Text& folder) {
#ifdef _WIN32
    Text folded = folder;
    for (std::size_t i = 0; i < folded.size(); i += char_length(folded, i)) {
      if (folded[i] >= 'A' && folded[i] <= 'Z') folded[i] = static_cast<char>(folded[i] - 'A' + 'a');
    }
    return folded;
#else
    return folder;
#endif
  }

  std::set<Text> seen_;     // backup folders of this drop so far
  std::set<Text> parents_;  // folders opened in place of their backup folders
  int windows_ = 0;         // backup folders opened
};

// One item of the drop; true when its backup was written. The item as
// dropped is what is copied or archived: the name rules trim a copy of it,
// and a trimmed path may name another file or none.
bool back_up_item(const Text& dropped, Location location, BackupRunHost& host, OpenedFolders& opened,
                  const Text& position) {
  Text item = dropped;
  const Compression compression = host.compression();
  // Never another entry than the one dropped (see reaches_exactly).
  if (is_root_path(item) || !reaches_exactly(dropped)) return false;
  const bool item_is_folder = is_folder(item);
  // Nothing the backup makes lets group and others in further than the item does.
  const SharedAccess shared = shared_access_of(dropped);
  // The folders are held from their check until the backup has its name, and
  // written through what was held; the user is shown them by their names.
  // Shared, so that a copy still stopping after a cancel keeps them.
  const auto base = std::make_shared<HeldFolder>();
  const auto held = std::make_shared<HeldFolder>();
  Text shown_base;
  Text written_base;
  if (location == Location::Custom) {
    shown_base = custom_base(host.custom_folder());
    if (base->hold(shown_base, shared) != FolderHold::held) return false;
    written_base = base->path() + kSeparator;
  }
  Text shown_item = dropped;
  const Text shown_folder = backup_folder(shown_item, item_is_folder, location, shown_base);
  if (held->hold(backup_folder(item, item_is_folder, location, written_base), shared) != FolderHold::held) {
    return false;
  }
  const Text time = time_text();
  // The BackupName, or when a backup holds it already (of this second, or of
  // another program writing into the same folder) the name with " (2)",
  // " (3)", ... after the TimeText: an existing backup is never replaced.
  const NameChoice target = [&](int n) {
    if (n > kMaxNumberedTargets) return Text();
    const Text stamp = n == 1 ? time : time + " (" + std::to_string(n) + ")";
    return join_path(held->path(), backup_name(item, item_is_folder, compression, stamp));
  };
  StagedBackup staged(target(1));
  std::vector<Text> left_out{held->path()};
  if (location == Location::Custom) left_out.push_back(base->path());
  const auto keep = std::make_shared<std::pair<std::shared_ptr<HeldFolder>, std::shared_ptr<HeldFolder>>>(base, held);
  const bool written = !staged.path().empty() &&
                       write_backup(dropped, compression, staged.path(), host, left_out, keep, position) &&
                       !staged.publish(target).empty();
  opened.open(shown_folder);
  return written;
}

}  // namespace

std::vector<Text> split_drop_list(const Text& drop_list) {
  std::vector<Text> items;
  std::size_t start = 0;
  for (std::size_t i = 0; i < drop_list.size();) {
    if (drop_list[i] == '\r' && i + 1 < drop_list.size() && drop_list[i + 1] == '\n') {
      items.push_back(drop_list.substr(start, i - start));
      i += 2;
      start = i;
    } else {
      i += char_length(drop_list, i);
    }
  }
  if (start < drop_list.size()) items.push_back(drop_list.substr(start));
  return items;
}

bool is_root_path(const Text& path) {
  Text rest = trim_spaces(path);
  while (ends_in_separator(rest)) rest.pop_back();
  if (rest.empty()) return true;  // the root itself, or separators alone
#ifdef _WIN32
  if (rest.size() == 2 && rest[1] == ':') return true;  // a drive
  if (rest.size() >= 2 && rest[0] == kSeparator && rest[1] == kSeparator) {
    // \\server and \\server\share are network roots.
    int separators = 0;
    for (std::size_t i = 2; i < rest.size(); i += char_length(rest, i)) {
      if (rest[i] == kSeparator) ++separators;
    }
    return separators <= 1;
  }
#endif
  return false;
}

void run_backup(const std::vector<Text>& items, BackupRunHost& host) {
  const Location location = host.location();
  bool any_failed = false;
  OpenedFolders opened;
  std::size_t count = 0;
  for (const Text& item : items) {
    if (!trim_spaces(item).empty()) ++count;  // else nothing was dropped there
  }
  std::size_t index = 0;
  for (const Text& item : items) {
    if (trim_spaces(item).empty()) continue;
    ++index;
    const Text position = count > 1 ? " (" + std::to_string(index) + "/" + std::to_string(count) + ")" : Text();
    const bool written = back_up_item(item, location, host, opened, position);
    any_failed = any_failed || !written;
    host.show_status(written ? kSucceeded : kFailed);
  }
  // A later success does not hide an earlier failure of the same drop.
  if (any_failed) host.show_status(kFailed);
}

void run_backup(const Text& drop_list, BackupRunHost& host) { run_backup(split_drop_list(drop_list), host); }

}  // namespace tamsel
