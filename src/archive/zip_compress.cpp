/*
 * Builds a ZIP archive of a file or folder tree. zip_compress refuses any target that already
 * exists, has write_archive fill a staged file beside it, and publishes that file under the
 * target's name only when write_archive returns 1. write_archive creates the file and either adds
 * one entry for a single file or walks a folder through WalkState. On any failure it discards the
 * writer and removes the partial file. With an observer or a control, the tree is measured first,
 * so progress and totals are known before any entry is written.
 */
#include "archive/zip_compress.h"

#include "archive/zip_file.h"
#include "archive/zip_walk.h"
#include "archive/zip_writer.h"
#include "base/held_folder.h"
#include "base/staging.h"

namespace tamsel {
namespace {

bool single_file_archive(ZipWriter& writer, const Text& source) {
  return writer.add(last_element(source), source, EntryKind::file) == AddResult::added;
}

bool folder_archive(ZipWriter& writer, const Text& root, const ZipProgress& observer, WriteControl* control) {
  WalkState state;
  state.writer = &writer;
  state.root = root;
  if (control) {
    // Left-out folders are matched by device and inode, not by path, so they are skipped however
    // the walk reaches them; a name that is not a folder now is dropped.
    for (const Text& folder : control->left_out) {
      FileIdentity identity;
      if (folder_identity(folder, identity)) state.left_out.insert(identity);
    }
  }
  if (observer || control) {
    // Measuring skips the left-out folders too, so the totals count only what the walk will write.
    const TreeSize size = measure_tree(root, state.left_out);
    state.total = size.entries;
    if (observer) state.observer = &observer;
    if (control) {
      control->bytes_total = size.bytes;
      control->entries_total = static_cast<std::uint64_t>(size.entries);
      control->measured = true;
    }
  }
  FolderListing listing = list_folder(root);
  return listing.ok && walk_folder(state, root, listing);
}

}  // namespace

int write_archive(const Text& source, const Text& new_archive, const ZipProgress& observer, WriteControl* control) {
  if (!is_usable_path(source) || !is_usable_path(new_archive)) return -1;
  const PathKind kind = path_kind(source);
  if (kind == PathKind::missing) return -1;
  ZipWriter writer(control);
  if (!writer.create(new_archive)) return 0;
  const bool written = kind == PathKind::folder ? folder_archive(writer, source, observer, control)
                                                : single_file_archive(writer, source);
  // Only a complete archive that reached the disk is kept. It was written
  // for its owner's eyes only; now it gets the access the source gives.
  if (written && writer.finish() && share_like_item(new_archive, shared_access_of(source))) return 1;
  // The out-of-space cause is read from the writer before it is discarded and its file removed.
  if (control && writer.ran_out_of_space()) control->note_failure(WriteFailure::no_space);
  writer.discard();
  remove_entry(new_archive);
  return 0;
}

int zip_compress(const Text& source, const Text& archive, const ZipProgress& observer, WriteControl* control) {
  if (!is_usable_path(source) || !is_usable_path(archive) || path_kind(source) == PathKind::missing) return -1;
  if (entry_exists(archive)) return 0;
  StagedBackup staged(archive);
  if (staged.path().empty()) return 0;
  const int written = write_archive(source, staged.path(), observer, control);
  if (written != 1) return written;
  // An empty path from publish means the staged archive could not take the target's name.
  return staged.publish(archive).empty() ? 0 : 1;
}

}  // namespace tamsel
