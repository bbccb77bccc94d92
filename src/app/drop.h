#pragma once
// Drop rules shared by both front ends: which effect a drag gets, and the
// DropList text one drop delivers.
#include <vector>

#include "base/text.h"

namespace tamsel {

// A backup copies: the source is never told to move, for a source that is
// told so deletes its original once the drop is done.
enum class DropEffect { None, Copy, Link };

struct DragKeys {
  bool ctrl = false;
  bool shift = false;
};

struct AllowedEffects {
  bool copy = false;
  bool move = false;
  bool link = false;
};

// Ctrl and Shift together refuse the drag and Ctrl asks for a copy; otherwise
// a copy when the source allows one, else a link, else nothing. Shift, which
// asks for a move, gets the same.
DropEffect choose_drop_effect(bool acceptable, DragKeys keys, AllowedEffects allowed);

// One path alone; otherwise every path followed by CR LF; empty for none.
Text build_drop_list(const std::vector<Text>& paths);

}  // namespace tamsel
