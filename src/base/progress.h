#pragma once
// The progress of a long piece of work (a copy, an archive) as the work
// reports it, and the one interface through which a front end shows it.
#include <cstdint>

#include "base/text.h"

namespace tamsel {

// What the work has to do or has done: entries (files, folders, links, other
// nodes) and the bytes of the files' contents, for a copy and an archive
// alike (an archive's bytes are those of its sources, read and compressed).
struct ProgressAmount {
  std::uint64_t items = 0;
  std::uint64_t bytes = 0;
};

struct ProgressState {
  bool listing = false;  // still looking through the source; total grows
  ProgressAmount done;
  ProgressAmount total;
  Text current;  // path of the entry at work, below the source; may be empty
};

// What the progress window of a piece of work looks like.
enum class ProgressKind { Copy, Archive };

// The part of the work done, from 0 to 1: by the bytes when there are any,
// else by the entries; nothing while the source is still looked through.
inline double part_done(const ProgressState& state) {
  if (state.listing) return 0.0;
  const bool by_bytes = state.total.bytes > 0;
  const std::uint64_t total = by_bytes ? state.total.bytes : state.total.items;
  const std::uint64_t done = by_bytes ? state.done.bytes : state.done.items;
  if (total == 0) return 0.0;
  return done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
}

// Why a piece of work failed, where the work itself knows; unknown for every
// other failure (a read or write error, a path it could not make).
enum class WriteFailure { unknown, cancelled, source_changed, no_space };

// Receives the state of running work, often (a copy: every entry and block
// of data; an archive: every 30 ms or so, from the thread that started it,
// while the archive is written on another). Each call lets the user
// interface handle what waits. Returning false stops the work, which then
// fails; once false, it stays false. The window it stands for closes when it
// is destroyed.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual bool update(const ProgressState& state) = 0;
  // Told, on the working thread, why the work is about to fail.
  virtual void note_failure(WriteFailure) {}
};

}  // namespace tamsel
