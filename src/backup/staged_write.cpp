#include "backup/staged_write.h"

#include "archive/zip_compress.h"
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

 private:
  WriteControl& control_;
};

WriteResult write_into(const Text& source, Compression compression, const Text& staged, WriteControl& control) {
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
