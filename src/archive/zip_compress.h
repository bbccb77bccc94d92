#pragma once
#include "base/text.h"
#include "base/write_control.h"

namespace tamsel {

// Called after every entry of a folder archive with the whole percentage of
// entries done; answering 0 asks the walk to stop.
using ZipProgress = EntryObserver;

// Writes the file or folder tree at source into a new ZIP archive at the
// path archive. The archive is written under a temporary name beside it and
// takes its name only when it is complete and on stable storage; an existing
// file at that name is never replaced. 1: written with every entry; 0:
// failed, and nothing is left behind; -1: an empty or unusable argument, or a
// missing source. A control, when given, sets the number of threads, follows
// the bytes written and can stop the writing (which then fails).
int zip_compress(const Text& source, const Text& archive, const ZipProgress& observer = {},
                 WriteControl* control = nullptr);

// The writing itself: the archive of source into the new file new_archive,
// created exclusively, flushed and closed. On failure the file is removed.
// Results as for zip_compress.
int write_archive(const Text& source, const Text& new_archive, const ZipProgress& observer = {},
                  WriteControl* control = nullptr);

}  // namespace tamsel
