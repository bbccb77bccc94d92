#pragma once
// The Win32 file-system layer the services share: reading a folder by the
// names the file system holds (UTF-16), so that a name the code page cannot
// hold is seen as it is, never as a look-alike.
#include <windows.h>

#include <string>
#include <vector>

namespace tamsel {

// One entry of a folder as the listing gives it.
struct FolderEntry {
  std::wstring name;
  DWORD attributes = 0;
  ULONGLONG size = 0;
  ULONGLONG written = 0;  // last-write time, in FILETIME ticks
};

// A folder read to its end: every entry but "." and "..".
struct FolderEntries {
  bool ok = false;  // false with error set when it could not be read to the end
  DWORD error = 0;
  std::vector<FolderEntry> entries;
};

// Reads the folder (a path the wide functions take, a drive's root with or
// without its "\"). A folder with nothing at all in it, as a drive's root
// can be, reads as empty.
FolderEntries read_folder(const std::wstring& folder);

// The one entry the path names, as a listing of its folder gives it (name
// left empty); false when there is none.
bool read_entry(const std::wstring& path, FolderEntry& out);

inline bool is_folder(const FolderEntry& entry) { return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
// A junction or folder link.
inline bool is_link(const FolderEntry& entry) { return (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

}  // namespace tamsel
