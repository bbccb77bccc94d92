#include "backup/run_backup.h"

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backup/backup_task.h"
#include "backup/names.h"
#include "base/held_folder.h"
#include "shell/shell.h"

namespace tamsel {

namespace {

const char kSucceeded[] = "备份：成功！";
const char kFailed[] = "备份：失败！";

// Why an item was not backed up, one short line each; nullptr: it was.
using Why = const char*;
const char kWhyRoot[] = "不备份整个磁盘或根目录";
const char kWhyNotExact[] = "名字中有系统代码页无法表示的字符";
const char kWhyMissing[] = "找不到该项目";
const char kWhyRefused[] = "备份文件夹不安全：属于其他用户或他人可改";
const char kWhyNoFolder[] = "无法创建或打开备份文件夹";
const char kWhyCancelled[] = "已取消";
const char kWhyChanged[] = "备份时文件一直在被修改";
const char kWhyNoSpace[] = "备份位置空间不足";
const char kWhyWriteError[] = "读取或写入出错";

// At most this many failed items are named in the StatusLine's details.
constexpr std::size_t kMostNamedFailures = 10;

Why why_not_written(WriteResult result, WriteFailure failure) {
  if (result == WriteResult::written) return nullptr;
  if (result == WriteResult::unusable) return kWhyMissing;
  switch (failure) {
    case WriteFailure::cancelled: return kWhyCancelled;
    case WriteFailure::source_changed: return kWhyChanged;
    case WriteFailure::no_space: return kWhyNoSpace;
    case WriteFailure::unknown: break;
  }
  return kWhyWriteError;
}

Why why_not_held(FolderHold hold) { return hold == FolderHold::refused ? kWhyRefused : kWhyNoFolder; }

// More backups of one item within one second than this are not expected.
constexpr int kMaxNumberedTargets = 9999;

// How long the user interface waits for the writing between two looks at it.
constexpr std::chrono::milliseconds kProgressStep{30};

// Writes the backup of source under the first free of names, on a thread of
// its own while the host shows its progress in a window; the
// window names the item and, in a drop of several, which of them it is
// (" (3/2000)"). This thread keeps that window and every other window of the
// program alive meanwhile. The window's answer false fails the item at once,
// however long the writing still takes to stop (a file system that does not
// answer); keep stays alive until then. The folders left_out (the backup's
// own, when they lie inside a dropped folder) are not backed up with it.
Why write_backup(const Text& source, Compression compression, const NameChoice& names, BackupRunHost& host,
                 const std::vector<Text>& left_out, const std::shared_ptr<const void>& keep, const Text& position) {
  Text name_source = source;
  const Text shown_name = item_name(name_source) + position;
  const ProgressKind kind = compression == Compression::PlainCopy ? ProgressKind::Copy : ProgressKind::Archive;
  const std::unique_ptr<Progress> progress = host.open_progress(kind, shown_name);
  const auto control = std::make_shared<WriteControl>();
  control->left_out = left_out;
  // Without a window (the Windows shell's copy shows its own, on this thread)
  // the backup is written here.
  if (!progress) {
    const WriteResult result = write_staged(source, compression, names, *control);
    return why_not_written(result, control->failure);
  }
  BackupTask task(source, compression, names, control, keep);
  // Updated at least once, however short the item: a drop of many short
  // items keeps the windows alive too.
  do {
    if (!progress->update(control->state())) return kWhyCancelled;  // the task cancels as it goes
  } while (!task.wait_for(kProgressStep));
  return why_not_written(task.result(), control->failure);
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
    if (!seen_.insert(name_key(folder)).second) return;
    if (windows_ < kMostWindows) {
      ++windows_;
      shell_open(folder);
      return;
    }
    const Text parent = parent_folder(folder);
    if (parent != "." && parents_.insert(name_key(parent)).second) shell_open(parent);
  }

 private:
  // Names that differ in case only are one folder (Windows): kept by name_key.
  std::set<Text> seen_;     // backup folders of this drop so far
  std::set<Text> parents_;  // folders opened in place of their backup folders
  int windows_ = 0;         // backup folders opened
};

// One item of the drop; nullptr when its backup was written, else why not.
// The item as dropped is what is copied or archived: the name rules trim a
// copy of it, and a trimmed path may name another file or none.
Why back_up_item(const Text& dropped, Location location, BackupRunHost& host, OpenedFolders& opened,
                 const Text& position) {
  Text item = dropped;
  const Compression compression = host.compression();
  if (is_root_path(item)) return kWhyRoot;
  // Never another entry than the one dropped (see reaches_exactly).
  if (!reaches_exactly(dropped)) return kWhyNotExact;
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
    if (const FolderHold hold = base->hold(shown_base, shared); hold != FolderHold::held) return why_not_held(hold);
    written_base = base->path() + kSeparator;
  }
  Text shown_item = dropped;
  const Text shown_folder = backup_folder(shown_item, item_is_folder, location, shown_base);
  if (const FolderHold hold = held->hold(backup_folder(item, item_is_folder, location, written_base), shared);
      hold != FolderHold::held) {
    return why_not_held(hold);
  }
  // The BackupName, or when a backup holds it already (of this second, or of
  // another program writing into the same folder) the name with " (2)",
  // " (3)", ... after the TimeText: an existing backup is never replaced.
  const NameChoice names = [folder = held->path(), item, item_is_folder, compression, time = time_text()](int n) {
    if (n > kMaxNumberedTargets) return Text();
    const Text stamp = n == 1 ? time : time + " (" + std::to_string(n) + ")";
    Text named = item;  // the name rules trim it in place
    return join_path(folder, backup_name(named, item_is_folder, compression, stamp));
  };
  std::vector<Text> left_out{held->path()};
  if (location == Location::Custom) left_out.push_back(base->path());
  const auto keep = std::make_shared<std::pair<std::shared_ptr<HeldFolder>, std::shared_ptr<HeldFolder>>>(base, held);
  const Why why = write_backup(dropped, compression, names, host, left_out, keep, position);
  opened.open(shown_folder);
  return why;
}

// The StatusLine's details of a drop: each failed item by name with why it
// failed, one per line, the first kMostNamedFailures of them and a count of
// the rest.
Text failure_details(const std::vector<std::pair<Text, Why>>& failures) {
  Text details;
  for (std::size_t i = 0; i < failures.size() && i < kMostNamedFailures; ++i) {
    if (!details.empty()) details += kLineBreak;
    details += failures[i].first + "：" + failures[i].second;
  }
  if (failures.size() > kMostNamedFailures) {
    details += kLineBreak;
    details += "另有 " + std::to_string(failures.size() - kMostNamedFailures) + " 项失败";
  }
  return details;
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
  // The root itself, or separators alone; a drive, a network share.
  return rest.empty() || is_volume_root(rest);
}

void run_backup(const std::vector<Text>& items, BackupRunHost& host) {
  const Location location = host.location();
  std::vector<std::pair<Text, Why>> failures;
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
    const Why why = back_up_item(item, location, host, opened, position);
    if (why) {
      Text name = item;
      failures.emplace_back(item_name(name), why);
    }
    host.show_status(why ? kFailed : kSucceeded);
  }
  // A later success does not hide an earlier failure of the same drop.
  if (!failures.empty()) host.show_status(kFailed);
  if (count > 0) host.show_failures(failure_details(failures));
}

void run_backup(const Text& drop_list, BackupRunHost& host) { run_backup(split_drop_list(drop_list), host); }

}  // namespace tamsel
