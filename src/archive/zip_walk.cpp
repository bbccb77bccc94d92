/*
 * Walks a folder tree depth-first to add its entries to a ZipWriter, and can count the same tree
 * beforehand for progress. Both passes identify folders by FileIdentity, so a folder reached again
 * through a link is descended into only once, and both skip folders in left_out. WalkState carries
 * the root, the running counts, the stop flag and the set of folders already walked through every
 * recursive call.
 */
#include "archive/zip_walk.h"

namespace tamsel {
namespace {

// Counts each file with its bytes, and each subfolder as one entry even when it cannot be listed.
// Only folders not yet in counted are entered, so a loop through a link ends.
void measure_below(const Text& folder, const FolderListing& listing, const FolderSet& left_out, FolderSet& counted,
                   TreeSize& size) {
  counted.insert(listing.identity);
  for (const ListedName& item : listing.names) {
    if (item.kind == PathKind::file) {
      ++size.entries;
      size.bytes += item.size;
    }
    if (item.kind != PathKind::folder) continue;
    const Text sub = join_path(folder, item.name);
    FolderListing inner = list_folder(sub, true);
    if (inner.gone || (inner.ok && left_out.contains(inner.identity))) continue;
    ++size.entries;
    if (inner.ok && !counted.contains(inner.identity)) measure_below(sub, inner, left_out, counted, size);
  }
}

// Counts the entry as done, remembers it and asks the observer.
void entry_done(WalkState& s, const Text& path) {
  ++s.done;
  s.last = path;
  // An observer that returns 0 stops the walk; with 3 of 8 entries done it is passed 37.
  if (s.observer && *s.observer && (*s.observer)(progress_percent(s.done, s.total)) == 0) {
    s.stop = true;
  }
}

}  // namespace

bool relative_name(const Text& root, const Text& path, Text& out) {
  // Drops root.size() characters and one separator after them. With root /data and path /data/x/y
  // the result is x/y, and the root itself gives an empty name.
  if (root.empty() || path.empty() || path.size() < root.size()) return false;
  out = path.substr(root.size());
  if (!out.empty() && out[0] == kSeparator) out.erase(0, 1);
  return true;
}

int progress_percent(long long done, long long total) {
  // A total of zero or less, or done reaching it, gives 100; otherwise the result is truncated, so
  // 2 of 3 gives 66.
  if (total <= 0 || done >= total) return 100;
  return static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 100.0);
}

TreeSize measure_tree(const Text& root, const FolderSet& left_out) {
  TreeSize size;
  FolderListing listing = list_folder(root, true);
  if (!listing.ok) return size;
  FolderSet counted;
  measure_below(root, listing, left_out, counted, size);
  return size;
}

bool walk_folder(WalkState& s, const Text& folder, const FolderListing& listing) {
  if (s.stop) return true;
  Text base;
  if (!relative_name(s.root, folder, base)) return false;
  // Files in the root get no prefix; files in a subfolder get its relative name and a separator.
  const Text prefix = base.empty() ? Text() : base + kSeparator;
  s.walked.insert(listing.identity);

  for (const ListedName& item : listing.names) {
    if (item.kind != PathKind::file) continue;
    const Text path = join_path(folder, item.name);
    AddResult r = s.writer->add(prefix + item.name, path, EntryKind::file);
    // A failed add ends the whole walk, while a missing file is skipped and not counted as done.
    if (r == AddResult::failed) return false;
    if (r == AddResult::missing) continue;  // vanished since the listing
    entry_done(s, path);
    if (s.stop) break;
  }

  for (const ListedName& item : listing.names) {
    if (item.kind != PathKind::folder) continue;
    const Text sub = join_path(folder, item.name);
    Text name;
    if (!relative_name(s.root, sub, name)) return false;
    FolderListing inner;
    // After a stop the subfolder is not listed, yet its entry is still added below and inner stays
    // default-constructed; the continue then skips its contents.
    if (!s.stop) {
      inner = list_folder(sub);
      if (inner.gone) continue;
      if (!inner.ok) return false;
      // The backup's own folders: not part of what is backed up.
      if (s.left_out.contains(inner.identity)) continue;
    }
    if (s.writer->add(name, sub, EntryKind::folder) != AddResult::added) return false;
    entry_done(s, sub);
    // A folder already walked (reached again through a link or junction) is
    // archived as its entry only.
    if (s.stop || s.walked.contains(inner.identity)) continue;
    // Recursion goes as deep as the folder tree, and a false from below is passed straight up.
    if (!walk_folder(s, sub, inner)) return false;
  }
  return true;
}

}  // namespace tamsel
