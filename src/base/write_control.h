#pragma once
// What a caller sees of a backup while it is written, a plain copy or an
// archive alike, and how it stops it. The writing runs on a thread of its
// own (with helpers, for an archive); any other thread may read the figures
// and ask for a stop.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "base/progress.h"
#include "base/text.h"

namespace tamsel {

// Called on the writing thread after every entry a folder archive adds,
// with the whole percentage of entries done; answering 0 asks the writing
// to stop.
using EntryObserver = std::function<int(int percent)>;

struct WriteControl {
  // Set before writing.
  // Threads that compress an archive; 0: one per processor core. The
  // archive's bytes are the same whatever the number.
  unsigned threads = 0;
  // Folders below the source that the backup leaves out: the backup's own
  // (a custom folder inside the folder being backed up).
  std::vector<Text> left_out;
  // An archive's observer; none by default.
  EntryObserver observer;

  // Known once the source has been looked through, before any data is
  // written: the bytes of every file and the number of entries.
  std::atomic<bool> measured{false};
  std::atomic<std::uint64_t> bytes_total{0};
  std::atomic<std::uint64_t> entries_total{0};
  // Grow as data and entries reach the backup.
  std::atomic<std::uint64_t> bytes_done{0};
  std::atomic<std::uint64_t> entries_done{0};
  // Set from any thread: the writing stops as soon as it can, what it made
  // is removed and it fails.
  std::atomic<bool> cancel{false};
  // Why the writing failed, where it knows: the first reason noted stands.
  std::atomic<WriteFailure> failure{WriteFailure::unknown};

  void note_failure(WriteFailure why) {
    WriteFailure none = WriteFailure::unknown;
    failure.compare_exchange_strong(none, why);
  }

  // The entry at work, below the source (a copy names it; an archive not).
  void set_current(const Text& path) {
    std::lock_guard lock(current_mutex_);
    current_ = path;
  }

  // The figures as a progress window shows them.
  ProgressState state() const {
    ProgressState state;
    state.listing = !measured.load();
    state.total = {entries_total.load(), bytes_total.load()};
    state.done = {entries_done.load(), bytes_done.load()};
    std::lock_guard lock(current_mutex_);
    state.current = current_;
    return state;
  }

 private:
  mutable std::mutex current_mutex_;
  Text current_;
};

// How the writing of a backup ended: written whole and published under its
// name; failed (cancelled included), with nothing left behind; or never
// begun, because the source is missing or a path unusable.
enum class WriteResult { written, failed, unusable };

}  // namespace tamsel
