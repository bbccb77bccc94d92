// Publishing and removing backups with the ANSI file functions.
#include <windows.h>

#include "base/fs_win32.h"
#include "base/staging.h"
#include "base/wide_win32.h"

namespace tamsel {

namespace {

bool remove_wide(const std::wstring& path);

// Everything in the folder, by the names the file system holds (UTF-16): a
// name the code page cannot hold is removed too, never a look-alike instead.
bool remove_folder_contents(const std::wstring& folder) {
  const FolderEntries listing = read_folder(folder);
  bool ok = listing.ok;
  for (const FolderEntry& entry : listing.entries) ok = remove_wide(folder + L"\\" + entry.name) && ok;
  return ok;
}

bool remove_wide(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(path.c_str()) != FALSE;
  // A junction or folder link goes by itself; what it points to stays.
  const bool emptied = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) || remove_folder_contents(path);
  return emptied && RemoveDirectoryW(path.c_str()) != FALSE;
}

}  // namespace

std::optional<std::uint64_t> free_bytes(const Text& folder) {
  ULARGE_INTEGER available;
  if (!is_usable_path(folder) || !GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr)) {
    return std::nullopt;
  }
  return available.QuadPart;
}

bool entry_exists(const Text& path) {
  // A path that cannot be used stands in the way of every backup.
  return !is_usable_path(path) || GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

RenameResult rename_without_replacing(const Text& from, const Text& to) {
  if (!is_usable_path(from) || !is_usable_path(to)) return RenameResult::failed;
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return RenameResult::renamed;
  const DWORD error = GetLastError();
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? RenameResult::taken : RenameResult::failed;
}

// MOVEFILE_WRITE_THROUGH has put the new name on the disk already.
bool flush_folder(const Text&) { return true; }

bool remove_entry(const Text& path) {
  if (!is_usable_path(path)) return false;
  // In UTF-16 with the \\?\ prefix wherever a name ends in a space or a dot,
  // so that what is removed is exactly what is named, and all of it.
  return remove_wide(exact_wide_path(path));
}

unsigned long process_id() { return GetCurrentProcessId(); }

}  // namespace tamsel
