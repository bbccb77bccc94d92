// The copy behind shell_copy on Windows: the shell's own copy with its
// progress dialog and its questions, while the program's windows are disabled.
#include <windows.h>
#include <shellapi.h>

#include <map>

#include "base/fs_win32.h"
#include "base/handles_win32.h"
#include "base/staging.h"
#include "base/wide_win32.h"
#include "shell/modal_guard_win32.h"
#include "shell/shell.h"

namespace tamsel {

namespace {

// The shell reads a list of paths, each ended by a NUL, the list by another.
Text path_list(const Text& path) {
  Text list = path;
  list.append(2, '\0');
  return list;
}

// The entries of a folder by their ANSI names. A name the code page cannot
// hold fails it: the shell's ANSI copy cannot have copied that entry.
bool list_entries(const Text& folder, std::map<Text, FolderEntry>& out) {
  const FolderEntries listing = read_folder(to_wide(folder));
  if (!listing.ok) return false;
  for (const FolderEntry& entry : listing.entries) {
    Text name;
    if (!to_ansi_exactly(entry.name.c_str(), name)) return false;
    out.emplace(std::move(name), entry);
  }
  return true;
}

// A copied file is the source's version: the same size and last-write time
// (the shell keeps the time); a file written while the shell read it is not.
bool same_file(const FolderEntry& copy, const FolderEntry& source) {
  return copy.size == source.size && copy.written == source.written;
}

// The shell may call a copy done that left files out (one skipped in a
// question, one it could not read) or copied one while it was being written:
// the copy must hold every file and folder of the source, each file as the
// source is now.
bool holds_everything(const Text& copy, const Text& source) {
  std::map<Text, FolderEntry> from, to;
  if (!list_entries(source, from) || !list_entries(copy, to)) return false;
  for (const auto& [name, f] : from) {
    auto it = to.find(name);
    if (it == to.end() || is_folder(it->second) != is_folder(f)) return false;
    if (!is_folder(f) && !same_file(it->second, f)) return false;
    if (is_folder(f) && !is_link(f) && !holds_everything(copy + "\\" + name, source + "\\" + name)) return false;
  }
  return true;
}

// A copied file is its source's version; a copied folder holds everything in it.
bool copy_is_whole(const Text& copy, const Text& source) {
  FolderEntry f, c;
  if (!read_entry(to_wide(source), f) || !read_entry(to_wide(copy), c) || is_folder(f) != is_folder(c)) return false;
  return is_folder(f) ? holds_everything(copy, source) : same_file(c, f);
}

// Whether path is folder or lies below it (names compared as Windows does,
// regardless of the case of their letters).
bool lies_inside(const Text& path, const Text& folder) {
  Text inner = path, outer = folder;
  while (!inner.empty() && ends_in_separator(inner)) inner.pop_back();
  while (!outer.empty() && ends_in_separator(outer)) outer.pop_back();
  if (outer.empty() || inner.size() < outer.size()) return false;
  if (CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, inner.c_str(), static_cast<int>(outer.size()),
                     outer.c_str(), static_cast<int>(outer.size())) != CSTR_EQUAL) {
    return false;
  }
  return inner.size() == outer.size() || inner[outer.size()] == kSeparator;
}

// Whether the shell's ANSI copy can make the copy faithfully, looked at before
// it is called: every name below the source held exactly by the code page
// and not ending in a space or a dot, and every path of the copy within
// MAX_PATH (beyond it the shell writes what it cannot place elsewhere).
bool shell_can_copy(const Text& source, const Text& target) {
  if (source.size() >= MAX_PATH || target.size() >= MAX_PATH) return false;
  const DWORD attributes = GetFileAttributesA(source.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  const FolderEntries listing = read_folder(to_wide(source));
  if (!listing.ok) return false;
  for (const FolderEntry& entry : listing.entries) {
    Text name;
    if (!to_ansi_exactly(entry.name.c_str(), name) || has_trimmed_element(name)) return false;
    if (!shell_can_copy(source + "\\" + name, target + "\\" + name)) return false;
  }
  return true;
}

// Puts one copied file or folder on stable storage: the shell's copy does
// not. A read-only file is opened up for the moment it takes.
bool flush_entry(const Text& path, bool folder) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const bool read_only = !folder && (attributes & FILE_ATTRIBUTE_READONLY);
  if (read_only && !SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) return false;
  unique_file handle(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr));
  bool flushed = handle && FlushFileBuffers(handle.get());
  // Folders: where the file system cannot flush one (it refuses the handle
  // or the call), its entries reach the disk with its files' metadata.
  if (folder && !flushed) flushed = true;
  flushed = handle.close() && flushed;
  if (read_only) flushed = SetFileAttributesA(path.c_str(), attributes) && flushed;
  return flushed;
}

// Flushes every file of the copy, then each folder after what it holds.
bool flush_copy(const Text& path) {
  FolderEntry entry;
  if (!read_entry(to_wide(path), entry)) return false;
  if (!is_folder(entry)) return flush_entry(path, false);
  std::map<Text, FolderEntry> inside;
  if (!list_entries(path, inside)) return false;
  for (const auto& [name, found] : inside) {
    const Text child = path + "\\" + name;
    if (is_link(found)) continue;
    if (!(is_folder(found) ? flush_copy(child) : flush_entry(child, false))) return false;
  }
  return flush_entry(path, true);
}

}  // namespace

// The shell shows its own progress dialog: progress only hears why a copy failed.
bool copy_to_new(const Text& target, const Text& source, Progress* progress, const std::vector<Text>& left_out) {
  // A NUL inside a path would turn it into a list of several; an empty
  // target would make the shell copy into the working folder.
  if (!is_usable_path(source) || !is_usable_path(target)) return false;
  // The shell cannot leave a folder out, and copying a folder into itself
  // goes wrong in its own ways: refused before it is called.
  for (const Text& folder : left_out) {
    if (lies_inside(folder, source)) return false;
  }
  if (!shell_can_copy(source, target)) return false;
  const Text from = path_list(source);
  const Text to = path_list(target);

  SHFILEOPSTRUCTA op = {};
  op.hwnd = nullptr;
  op.wFunc = FO_COPY;
  op.pFrom = from.c_str();
  op.pTo = to.c_str();
  op.fFlags = 0;
  op.fAnyOperationsAborted = FALSE;
  op.hNameMappings = nullptr;
  op.lpszProgressTitle = nullptr;

  int result;
  {
    ModalGuard guard;
    result = SHFileOperationA(&op);
  }
  if (result == 0 && op.fAnyOperationsAborted == FALSE && copy_is_whole(target, source) && flush_copy(target)) {
    return true;
  }
  // Cancelled in the shell's dialog, or a question there answered no.
  if (progress && (op.fAnyOperationsAborted || result == ERROR_CANCELLED))
    progress->note_failure(WriteFailure::cancelled);
  // The target was a new name: whatever is there now, the copy made.
  remove_entry(target);
  return false;
}

}  // namespace tamsel
