#include "backup/staged_write.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "archive/zip_compress.h"
#include "base/staging.h"
#include "shell/shell.h"

namespace tamsel {

namespace {

// The copy reports through a progress, on its own thread; this one keeps
// the control's figures and answers its cancel.
class ControlProgress final : public Progress {
 public:
  explicit ControlProgress(WriteControl& control) : control_(control) {}

  bool update(const ProgressState& state) override {
    control_.entries_total = state.total.items;
    control_.bytes_total = state.total.bytes;
    control_.entries_done = state.done.items;
    control_.bytes_done = state.done.bytes;
    control_.set_current(state.current);
    control_.measured = !state.listing;
    return !control_.cancel;
  }
  void note_failure(WriteFailure why) override { control_.note_failure(why); }

 private:
  WriteControl& control_;
};

WriteResult write_with_engine(const Text& source, Compression compression, const Text& staged, WriteControl& control) {
  if (compression == Compression::PlainCopy) {
    ControlProgress progress(control);
    const bool copied = copy_to_new(staged, source, &progress, control.left_out);
    return copied && !control.cancel ? WriteResult::written : WriteResult::failed;
  }
  switch (write_archive(source, staged, control.observer, &control)) {
    case 1: return WriteResult::written;
    case -1: return WriteResult::unusable;
    default: return WriteResult::failed;
  }
}

// Less than this left on a file system counts as full, whatever is still to write.
constexpr std::uint64_t kAlmostFull = 1u << 20;

WriteResult write_into(const Text& source, Compression compression, const Text& staged, WriteControl& control) {
  const WriteResult result = write_with_engine(source, compression, staged, control);
  if (result != WriteResult::failed) return result;
  // A stop the user asked for is why it failed, whatever else went wrong on the way.
  if (control.cancel) {
    control.failure = WriteFailure::cancelled;
    return result;
  }
  // A file system that does not say it is full (a network share reports a
  // failed write) is judged by whether what was left to write fits in it.
  if (control.failure == WriteFailure::unknown) {
    const std::uint64_t total = control.bytes_total, done = control.bytes_done;
    const std::uint64_t left = total > done ? total - done : 0;
    const std::optional<std::uint64_t> space = free_bytes(parent_folder(staged));
    if (space && *space < std::max(left, kAlmostFull)) control.note_failure(WriteFailure::no_space);
  }
  return result;
}

}  // namespace

WriteResult write_staged(const Text& source, Compression compression, const NameChoice& names, WriteControl& control) {
  const Text first = names(1);
  if (!is_usable_path(source) || !entry_exists(source) || !is_usable_path(first)) return WriteResult::unusable;
  // A backup that can have one name only is not written when that is taken.
  if (entry_exists(first) && names(2).empty()) return WriteResult::failed;
  StagedBackup staged(first);
  if (staged.path().empty()) return WriteResult::failed;
  const WriteResult result = write_into(source, compression, staged.path(), control);
  if (result != WriteResult::written) return result;
  return staged.publish(names).empty() ? WriteResult::failed : WriteResult::written;
}

NameChoice only_name(const Text& target) {
  return [target](int n) { return n == 1 ? target : Text(); };
}

}  // namespace tamsel
