// Backup folders on Windows: made when missing and checked to be folders.
// A temporary that a run is writing is open without delete sharing, so the
// ones that can be deleted were left by a run that was killed.
#include <windows.h>

#include "base/fs_win32.h"
#include "base/held_folder.h"
#include "base/staging.h"
#include "base/wide_win32.h"

namespace tamsel {

struct HeldFolder::Handle {};

namespace {

void remove_stale_temporaries(const Text& folder) {
  const std::wstring wide = to_wide(folder);
  for (const FolderEntry& entry : read_folder(wide).entries) {
    // Files only: a plain copy's folder may be half copied by a running shell.
    if (is_folder(entry)) continue;
    Text name;
    if (to_ansi_exactly(entry.name.c_str(), name) && is_temporary_name(name)) {
      DeleteFileW((wide + L"\\" + entry.name).c_str());
    }
  }
}

// Makes the folder and the folders above it that are missing, as the shell's
// copy always did for a custom folder that is gone (a share's new folder).
bool create_with_parents(const Text& path) {
  if (CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return true;
  if (GetLastError() != ERROR_PATH_NOT_FOUND) return false;
  Text parent = path;
  while (!parent.empty() && ends_in_separator(parent)) parent.pop_back();
  const int separator = last_position(parent, Text(1, kSeparator));  // from 1
  if (separator <= 1) return false;
  parent.resize(static_cast<std::size_t>(separator - 1));
  if (parent.size() < 3 || !create_with_parents(parent)) return false;  // never a drive or a share's root
  return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

SharedAccess shared_access_of(const Text&) { return 077; }

HeldFolder::HeldFolder() = default;
HeldFolder::~HeldFolder() = default;

FolderHold HeldFolder::hold(const Text& path, SharedAccess) {
  handle_.reset();
  path_.clear();
  if (!is_usable_path(path)) return FolderHold::failed;
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (!create_with_parents(path)) return FolderHold::failed;
    attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FolderHold::failed;
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return FolderHold::refused;
  remove_stale_temporaries(path);
  path_ = path;
  return FolderHold::held;
}

const Text& HeldFolder::path() const { return path_; }

bool share_like_item(const Text&, SharedAccess) { return true; }

}  // namespace tamsel
