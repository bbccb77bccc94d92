// Win32 file, listing and time services of the archive writer (ANSI "A"
// functions, paths in the ANSI code page).
#include <windows.h>

#include "archive/zip_file.h"
#include "archive/zip_format.h"
#include "base/fs_win32.h"
#include "base/handles_win32.h"
#include "base/wide_win32.h"

namespace tamsel {

const bool kNamesAreUtf8 = false;
const std::uint16_t kVersionMadeBy = kHostNtfs | kZipFormatVersion;

namespace {

// ReadFile and WriteFile move at most this much in one call here.
constexpr DWORD kLargestTransfer = 1 << 30;
constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

std::uint64_t ticks_of(const FILETIME& ft) {
  return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

LocalTime local_of(const SYSTEMTIME& st) { return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond}; }

// The file's instant in the local time of its own date (zone rules of that
// day, not of today).
FileMoment moment_of(const FILETIME& ft) {
  FileMoment m;
  std::uint64_t ticks = ticks_of(ft);
  m.instant = (static_cast<std::int64_t>(ticks) - static_cast<std::int64_t>(kUnixEpochAsFileTime)) / 10000000;
  SYSTEMTIME utc, local;
  if (FileTimeToSystemTime(&ft, &utc) && SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    m.local = local_of(local);
  }
  return m;
}

// A name the ANSI code page cannot spell comes back from the listing with "?"
// in it and fails as an invalid name: that file exists and is not skipped.
bool is_missing_error(DWORD e) { return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND; }

bool identity_of(HANDLE h, FileIdentity& out) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return false;
  out.device = info.dwVolumeSerialNumber;
  out.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

bool identity_of_path(const Text& path, FileIdentity& out) {
  unique_file h{CreateFileW(exact_wide_path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
  return h && identity_of(h.get(), out);
}

}  // namespace

PathKind path_kind(const Text& path) {
  if (path.empty()) return PathKind::missing;
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return PathKind::missing;
  return (a & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::folder : PathKind::file;
}

bool ArchiveFile::create(const Text& path) {
  close();
  if (!is_usable_path(path)) return false;
  unique_file h(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) return false;
  // Only a disk file can become an archive (a device name opens a device).
  if (GetFileType(h.get()) != FILE_TYPE_DISK) return false;
  identity_of(h.get(), identity_);
  file_.reset(native_of(h.release()));
  return true;
}

bool ArchiveFile::is_open() const { return file_.valid(); }

bool ArchiveFile::write_at(std::uint64_t offset, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    DWORD chunk = size > kLargestTransfer ? kLargestTransfer : static_cast<DWORD>(size);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    if (!WriteFile(handle_of(file_.get()), data, chunk, &written, &at) || written != chunk) {
      const DWORD error = GetLastError();
      out_of_space_ = out_of_space_ || error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
      return false;
    }
    data += chunk;
    size -= chunk;
    offset += chunk;
  }
  return true;
}

bool ArchiveFile::flush_and_close() {
  if (!file_) return false;
  const bool flushed = FlushFileBuffers(handle_of(file_.get())) != FALSE;
  const bool closed = file_.close();
  return flushed && closed;
}

bool ArchiveFile::truncate(std::uint64_t size) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  const HANDLE h = handle_of(file_.get());
  return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

void ArchiveFile::close() { file_.reset(); }

OpenResult SourceFile::open(const Text& path, const ArchiveFile&) {
  close();
  // Read sharing only: the open fails while another program writes the file,
  // and the archive itself (opened unshared) cannot be opened.
  // The file exactly as named, a name that ends in a space or a dot too.
  const HANDLE h = CreateFileW(exact_wide_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return is_missing_error(GetLastError()) ? OpenResult::missing : OpenResult::failed;
  }
  file_.reset(native_of(h));
  return OpenResult::opened;
}

bool SourceFile::facts(const Text&, SourceFacts& out) const {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle_of(file_.get()), &info)) return false;
  out.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  out.dos = info.dwFileAttributes & kDosKept;
  // A regular file readable by its owner, writable unless read-only.
  out.mode = kUnixRegularFile | kUnixOwnerRead | ((out.dos & kDosReadOnly) ? 0 : kUnixOwnerWrite);
  out.modified = moment_of(info.ftLastWriteTime);
  out.accessed = moment_of(info.ftLastAccessTime);
  out.created = moment_of(info.ftCreationTime);
  return version(out.version);
}

bool SourceFile::version(FileVersion& out) const {
  FILE_BASIC_INFO basic;
  LARGE_INTEGER size;
  const HANDLE h = handle_of(file_.get());
  if (!GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) || !GetFileSizeEx(h, &size)) {
    return false;
  }
  out.size = static_cast<std::uint64_t>(size.QuadPart);
  out.modified = basic.LastWriteTime.QuadPart;
  out.changed = basic.ChangeTime.QuadPart;
  return true;
}

bool SourceFile::rewind() {
  LARGE_INTEGER start{};
  return SetFilePointerEx(handle_of(file_.get()), start, nullptr, FILE_BEGIN) != FALSE;
}

long long SourceFile::read(unsigned char* buffer, std::size_t size) {
  DWORD chunk = size > kLargestTransfer ? kLargestTransfer : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(handle_of(file_.get()), buffer, chunk, &got, nullptr)) return -1;
  return got;
}

void SourceFile::close() { file_.reset(); }

// Sizes come with every listing here.
// Names are read in UTF-16: a name the code page cannot hold exactly fails
// the listing (and so the archive) instead of turning into a look-alike.
FolderListing list_folder(const Text& folder, bool) {
  FolderListing listing;
  const FolderEntries read = read_folder(exact_wide_path(folder));
  if (!read.ok) {
    listing.gone = is_missing_error(read.error) && GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES;
    return listing;
  }
  if (!identity_of_path(folder, listing.identity)) return listing;
  for (const FolderEntry& entry : read.entries) {
    ListedName item;
    if (!to_ansi_exactly(entry.name.c_str(), item.name)) return listing;
    item.kind = is_folder(entry) ? PathKind::folder : PathKind::file;
    item.size = entry.size;
    listing.names.push_back(std::move(item));
  }
  listing.ok = true;
  return listing;
}

FileMoment moment_now() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  FileMoment m;
  m.instant = (static_cast<std::int64_t>(ticks_of(ft)) - static_cast<std::int64_t>(kUnixEpochAsFileTime)) / 10000000;
  SYSTEMTIME local;
  GetLocalTime(&local);
  m.local = local_of(local);
  return m;
}

bool folder_identity(const Text& path, FileIdentity& out) {
  return is_usable_path(path) && path_kind(path) == PathKind::folder && identity_of_path(path, out);
}

// A folder its owner may enter, read and write, as the MS-DOS folder bit says.
std::uint32_t folder_attributes(const Text&) { return (kUnixFolder | kUnixOwnerAll) << kUnixModeShift | kDosFolder; }

}  // namespace tamsel
