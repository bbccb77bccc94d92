#pragma once
// The one way a backup is written, by the program and by its command-line
// tools alike: a plain copy or an archive of the source, made under a
// temporary name beside its final one and published under the first free
// name only when it is complete and on stable storage.
#include "backup/names.h"
#include "base/staging.h"
#include "base/text.h"
#include "base/write_control.h"

namespace tamsel {

// Writes the backup of source as compression says into the first of
// names(1), names(2), ... that nothing holds. The control sets the threads,
// the folders left out and an archive's observer, follows the figures and
// can cancel; the writing runs on the calling thread.
WriteResult write_staged(const Text& source, Compression compression, const NameChoice& names, WriteControl& control);

// The names for a backup that has exactly one: target, never another.
NameChoice only_name(const Text& target);

}  // namespace tamsel
