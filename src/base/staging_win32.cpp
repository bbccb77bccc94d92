// Publishing and removing backups with the ANSI file functions.
#include <windows.h>

#include "base/staging.h"

namespace tamsel {

namespace {

bool remove_folder_contents(const Text& folder) {
  WIN32_FIND_DATAA found;
  const Text pattern = folder + "\\*";
  HANDLE find = FindFirstFileA(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  bool ok = true;
  do {
    const char* n = found.cFileName;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    ok = remove_entry(folder + "\\" + n) && ok;
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return ok;
}

}  // namespace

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
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileA(path.c_str()) != FALSE;
  // A junction or folder link goes by itself; what it points to stays.
  const bool emptied = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) || remove_folder_contents(path);
  return emptied && RemoveDirectoryA(path.c_str()) != FALSE;
}

unsigned long process_id() { return GetCurrentProcessId(); }

}  // namespace tamsel
