/*
 * Implements the same helpers with the ANSI Win32 calls, so each Text path reaches the system in
 * the ANSI code page. TempFolder names its folder from the process id and the tick count and
 * ignores the Others choice. remove_tree walks the tree through list_folder and clears attributes
 * before deleting. Handles go through unique_file and unique_find, so they close on every return.
 */
#include <windows.h>

#include <algorithm>

#include "base/handles_win32.h"
#include "support/fs.h"

namespace tamsel::test {

TempFolder::TempFolder(Others) {
  char base[MAX_PATH];
  DWORD n = GetTempPathA(MAX_PATH, base);
  // 0 means failure and MAX_PATH or more means the buffer is too short; either way path_ stays
  // empty and the destructor does nothing.
  if (n == 0 || n >= MAX_PATH) return;
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    // The temp path ends in a separator, so the name is appended directly; adding attempt gives a
    // new name each time creation fails, for up to 1000 names.
    Text candidate = Text(base) + "tamsel-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(GetTickCount() + attempt);
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
}

TempFolder::~TempFolder() {
  if (!path_.empty()) remove_tree(path_);
}

unsigned long last_error() { return GetLastError(); }

bool write_file(const Text& path, const Text& bytes) {
  // Share mode 0 keeps others out while writing; CREATE_ALWAYS truncates an existing file.
  unique_file h(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) return false;
  DWORD written = 0;
  bool ok =
      WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  // Closing comes first, so the handle is released even when the write came up short.
  return h.close() && ok;
}

std::optional<Text> read_file(const Text& path) {
  unique_file h(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!h) return std::nullopt;
  Text bytes;
  char buffer[65536];
  DWORD n = 0;
  bool ok = true;
  while ((ok = ReadFile(h.get(), buffer, sizeof buffer, &n, nullptr) != FALSE) && n > 0) bytes.append(buffer, n);
  if (!ok) return std::nullopt;
  return bytes;
}

bool make_folder(const Text& path) { return CreateDirectoryA(path.c_str(), nullptr) != FALSE; }

bool exists(const Text& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool is_dir(const Text& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<Text> list_folder(const Text& path) {
  std::vector<Text> names;
  WIN32_FIND_DATAA data;
  unique_find find(FindFirstFileA(join_path(path, "*").c_str(), &data));
  if (!find) return names;
  // FindFirstFileA has already filled data with the first entry, hence the do-while.
  do {
    Text name = data.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find.get(), &data));
  std::sort(names.begin(), names.end());
  return names;
}

bool remove_tree(const Text& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return false;
  // Dropping read-only and the other attributes, and keeping only the folder bit, stops
  // DeleteFileA and RemoveDirectoryA from refusing a read-only entry.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL | (a & FILE_ATTRIBUTE_DIRECTORY));
  if (a & FILE_ATTRIBUTE_DIRECTORY) {
    for (const Text& name : list_folder(path)) remove_tree(join_path(path, name));
    return RemoveDirectoryA(path.c_str()) != FALSE;
  }
  return DeleteFileA(path.c_str()) != FALSE;
}

bool set_read_only(const Text& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  // OR-ing keeps the entry's other attributes.
  return a != INVALID_FILE_ATTRIBUTES && SetFileAttributesA(path.c_str(), a | FILE_ATTRIBUTE_READONLY) != FALSE;
}

bool set_modified(const Text& path, std::int64_t unix_seconds) {
  // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened as well as a file; FILE_WRITE_ATTRIBUTES is
  // all SetFileTime needs.
  unique_file h(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h) return false;
  // 100-nanosecond ticks since 1601.
  const ULONGLONG ticks = static_cast<ULONGLONG>(unix_seconds) * 10000000ULL + 116444736000000000ULL;
  // The 64-bit tick count is split into its low and high 32 bits; for example, unix_seconds 1
  // gives 116444736010000000 ticks.
  const FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  // The creation time is left as is; last access and last write both get the instant.
  return SetFileTime(h.get(), nullptr, &ft, &ft) != FALSE;
}

}  // namespace tamsel::test
