/*
 * Windows helpers for the archive tests: TempFolder claims a fresh folder under the temporary path
 * and removes its tree on destruction, set_read_only adds the read-only attribute, and
 * set_modified stamps a Unix time on a file or folder.
 */
#include <windows.h>

#include <stdexcept>

#include "fixture.h"

namespace ziptest {

TempFolder::TempFolder() {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  // Shared by every TempFolder of the process; only a name that already exists makes the loop try
  // the next number.
  static unsigned counter = 0;
  for (;;) {
    std::string p = std::string(base) + "tamsel-zip-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(++counter);
    if (CreateDirectoryA(p.c_str(), nullptr)) {
      path_ = p;
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("CreateDirectoryA");
  }
}

TempFolder::~TempFolder() { remove_tree(path_); }

void set_read_only(const std::string& path) {
  SetFileAttributesA(path.c_str(), GetFileAttributesA(path.c_str()) | FILE_ATTRIBUTE_READONLY);
}

void set_modified(const std::string& path, std::int64_t t) {
  HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  // FILETIME counts 100-ns ticks from 1601, so seconds are scaled by 10^7 and the gap to 1970 is
  // added; t = 0 gives the offset itself.
  ULONGLONG ticks = static_cast<ULONGLONG>(t) * 10000000ULL + 116444736000000000ULL;
  FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SetFileTime(h, nullptr, &ft, &ft);
  CloseHandle(h);
}

}  // namespace ziptest
