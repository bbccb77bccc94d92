#include "base/staging.h"

#include <mutex>
#include <set>
#include <string>

namespace tamsel {

namespace {

// The temporaries of the StagedBackups that exist now. Never destroyed: a
// backup still stopping on a thread of its own may reach it while the
// program ends.
struct UnderWay {
  std::mutex mutex;
  std::set<Text> paths;
};
UnderWay& under_way_now() {
  static UnderWay* const registry = new UnderWay;
  return *registry;
}

void under_way(const Text& path, bool is) {
  if (path.empty()) return;
  UnderWay& now = under_way_now();
  std::lock_guard lock(now.mutex);
  if (is) {
    now.paths.insert(path);
  } else {
    now.paths.erase(path);
  }
}

// Index just past the last separator (0 when there is none).
std::size_t name_start(const Text& path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); i += char_length(path, i)) {
    if (path[i] == kSeparator) start = i + 1;
  }
  return start;
}

}  // namespace

StagedBackup::StagedBackup(const Text& final_path) {
  if (!is_usable_path(final_path)) return;
  const std::size_t start = name_start(final_path);
  const Text folder = final_path.substr(0, start);
  const Text mark = ".partial-" + std::to_string(process_id());
  // Room for the dot, the mark and a number after it.
  const Text name = cut_to_length(final_path.substr(start), kLongestName - 1 - mark.size() - 6);
  // A name left by an earlier process of the same id is not touched.
  for (int k = 1; k < 100000; ++k) {
    Text candidate = folder;
    candidate += '.';
    candidate += name;
    candidate += mark;
    if (k > 1) candidate += '-' + std::to_string(k);
    if (!entry_exists(candidate)) {
      path_ = candidate;
      under_way(path_, true);
      return;
    }
  }
}

StagedBackup::~StagedBackup() { under_way(path_, false); }

void remove_temporaries_under_way() {
  UnderWay& now = under_way_now();
  std::lock_guard lock(now.mutex);
  for (const Text& path : now.paths) remove_entry(path);
  now.paths.clear();
}

bool is_temporary_name(const Text& name) {
  const Text mark = ".partial-";
  const std::size_t at = name.rfind(mark);
  if (name.size() < 2 || name[0] != '.' || at == Text::npos || at == 0) return false;
  // The process id, and "-k" after it for the k-th name of that process.
  bool digits = false, dash = false;
  for (std::size_t i = at + mark.size(); i < name.size(); ++i) {
    if (name[i] >= '0' && name[i] <= '9') {
      digits = true;
    } else if (name[i] == '-' && digits && !dash) {
      dash = true;
      digits = false;
    } else {
      return false;
    }
  }
  return digits;
}

Text StagedBackup::publish(const NameChoice& names) {
  if (!path_.empty()) {
    for (int n = 1;; ++n) {
      const Text name = names(n);
      if (!is_usable_path(name)) break;
      const RenameResult renamed = rename_without_replacing(path_, name);
      if (renamed == RenameResult::taken) continue;
      if (renamed == RenameResult::failed) break;
      if (flush_folder(name.substr(0, name_start(name)))) return name;
      // Not durable: no success can be reported for it, so it goes.
      remove_entry(name);
      return Text();
    }
    remove_entry(path_);
  }
  return Text();
}

Text StagedBackup::publish(const Text& final_path) {
  return publish([&final_path](int n) { return n == 1 ? final_path : Text(); });
}

}  // namespace tamsel
