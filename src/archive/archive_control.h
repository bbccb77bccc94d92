#pragma once
// What a caller sees of an archive while it is written, and how it stops it.
// The writing runs on the caller's thread with helpers of its own; any other
// thread may read the figures and ask for a stop.
#include <atomic>
#include <cstdint>
#include <vector>

#include "base/text.h"

namespace tamsel {

struct ArchiveControl {
  // Threads that compress; 0: one per processor core. The archive's bytes
  // are the same whatever the number.
  unsigned threads = 0;
  // Folders below the source that the archive leaves out: the backup's own
  // (a custom folder inside the folder being archived). Set before writing.
  std::vector<Text> left_out;
  // Known once the source has been looked through, before any data is
  // written: the bytes of every file and the number of entries.
  std::atomic<bool> measured{false};
  std::atomic<std::uint64_t> bytes_total{0};
  std::atomic<std::uint64_t> entries_total{0};
  // Grow as data and entries reach the archive.
  std::atomic<std::uint64_t> bytes_done{0};
  std::atomic<std::uint64_t> entries_done{0};
  // Set from any thread: the writing stops as soon as it can, the partial
  // archive is removed and the result is 0.
  std::atomic<bool> cancel{false};
};

}  // namespace tamsel
