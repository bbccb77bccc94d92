#pragma once
// The progress of a long piece of work (a copy, an archive) as the work
// reports it, and the one interface through which a front end shows it.
#include <cstdint>

#include "base/text.h"

namespace tamsel {

// What the work has to do or has done: entries (files, folders, links, other
// nodes) and the bytes of the files' contents. An archive counts in
// hundredths of its entries: done of total items is its percentage.
struct ProgressAmount {
  std::uint64_t items = 0;
  std::uint64_t bytes = 0;
};

struct ProgressState {
  bool listing = false;  // still looking through the source; total grows
  ProgressAmount done;
  ProgressAmount total;
  Text current;          // path of the entry at work, below the source; may be empty
};

// What the progress window of a piece of work looks like.
enum class ProgressKind { Copy, Archive };

// Receives the state of running work, often (every entry, every block of
// data, every percent). Returning false stops the work, which then fails.
// The window it stands for closes when it is destroyed.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual bool update(const ProgressState& state) = 0;
};

}  // namespace tamsel
