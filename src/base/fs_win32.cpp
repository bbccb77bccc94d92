/*
 * Lists a Windows folder with FindFirstFileW and FindNextFileW, keeping each entry's attributes,
 * size and last-write time as 64-bit numbers. Also reads the same facts for a single path.
 */
#include "base/fs_win32.h"

#include "base/handles_win32.h"

namespace tamsel {

namespace {

// Joins two 32-bit halves; for example, high 1 and low 5 give 4294967301.
ULONGLONG wide_number(DWORD high, DWORD low) { return (ULONGLONG{high} << 32) | low; }

}  // namespace

FolderEntries read_folder(const std::wstring& folder) {
  FolderEntries listing;
  std::wstring pattern = folder;
  // The backslash is added only when missing, so both "C:" and "C:\" search "C:\*".
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  const unique_find find(FindFirstFileW(pattern.c_str(), &found));
  if (!find) {
    listing.error = GetLastError();
    // ERROR_FILE_NOT_FOUND means the search matched nothing, which counts as an empty listing.
    listing.ok = listing.error == ERROR_FILE_NOT_FOUND;
    if (listing.ok) listing.error = 0;
    return listing;
  }
  do {
    const wchar_t* n = found.cFileName;
    if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))) continue;
    listing.entries.push_back({n, found.dwFileAttributes, wide_number(found.nFileSizeHigh, found.nFileSizeLow),
                               wide_number(found.ftLastWriteTime.dwHighDateTime, found.ftLastWriteTime.dwLowDateTime)});
  } while (FindNextFileW(find.get(), &found));
  // FindNextFileW also fails at the end, and only ERROR_NO_MORE_FILES means the folder was read to
  // the end.
  listing.error = GetLastError();
  listing.ok = listing.error == ERROR_NO_MORE_FILES;
  if (listing.ok) listing.error = 0;
  return listing;
}

bool read_entry(const std::wstring& path, FolderEntry& out) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  out.attributes = data.dwFileAttributes;
  out.size = wide_number(data.nFileSizeHigh, data.nFileSizeLow);
  out.written = wide_number(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
  return true;
}

}  // namespace tamsel
