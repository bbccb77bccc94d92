#pragma once
// The folder side of an archive: entry names relative to the dropped folder,
// the entry count for progress, and the depth-first walk.
#include <set>

#include "archive/zip_compress.h"
#include "archive/zip_file.h"
#include "archive/zip_writer.h"

namespace tamsel {

// Folders by identity: a folder reached again, through a link or junction,
// is not walked again, so the walk stays as long as the real tree.
using FolderSet = std::set<FileIdentity>;

struct WalkState {
  ZipWriter* writer = nullptr;
  const ZipProgress* observer = nullptr;  // null or empty: no progress
  Text root;                              // the folder exactly as passed in
  long long total = 0;
  long long done = 0;
  Text last;  // full path of the last entry added
  bool stop = false;
  FolderSet walked;    // folders whose contents are in the archive
  FolderSet left_out;  // folders neither entered nor walked
};

// The path below the root ("" for the root itself); false when path does not
// lie below it.
bool relative_name(const Text& root, const Text& path, Text& out);

// Files and folders below root, each counted once (the root not counted),
// and the bytes of the files.
struct TreeSize {
  long long entries = 0;
  std::uint64_t bytes = 0;
};
TreeSize measure_tree(const Text& root, const FolderSet& left_out = {});

// Adds the contents of a listed folder: its files, then each subfolder's
// entry followed by that subfolder's contents. False when an entry could not
// be added or a folder could not be listed.
bool walk_folder(WalkState& state, const Text& folder, const FolderListing& listing);

// Whole percentage of entries done, truncated toward zero.
int progress_percent(long long done, long long total);

}  // namespace tamsel
