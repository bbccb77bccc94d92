#pragma once
// The file-system and clock services the archive writer needs, one set per
// platform (zip_file_win32.cpp, zip_file_posix.cpp). Everything here is a
// thin wrapper: the rules of the archive live in the portable code.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/local_time.h"
#include "base/native_handle.h"
#include "base/text.h"

namespace tamsel {

// One moment of a file: its local time and its instant in seconds since
// 1970-01-01 00:00:00 UTC.
struct FileMoment {
  LocalTime local;
  std::int64_t instant = 0;
};

// What tells one version of a file from the next: a writer that saves in
// place, truncates or appends changes at least one of these.
struct FileVersion {
  std::uint64_t size = 0;
  // In the platform's own units, compared only with one another.
  std::int64_t modified = 0;  // last write
  std::int64_t changed = 0;   // last change of data or attributes
  bool operator==(const FileVersion&) const = default;
};

// What the writer takes from an open source file.
struct SourceFacts {
  std::uint64_t size = 0;  // size when opened; the data read may differ
  std::uint32_t dos = 0;   // DOS attribute bits (read-only 0x01 ... archive 0x20)
  // The upper half of the member's external attributes: the file's own Unix
  // mode (type and permission bits) where the platform has one, else the
  // fixed mode that only says whether the file is read-only.
  std::uint32_t mode = 0;
  FileMoment modified;
  FileMoment accessed;
  FileMoment created;
  FileVersion version;
};

// Identity of a file or folder: device (volume serial) and inode (file index).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// True where the platform's names are UTF-8 (Linux); false where they are
// in the ANSI code page (Windows).
extern const bool kNamesAreUtf8;

// "Version made by": the host whose attributes the members carry (Windows
// NTFS 0x0B17; on Linux Unix 0x0317, so that readers restore the modes) and
// ZIP 2.3.
extern const std::uint16_t kVersionMadeBy;

enum class PathKind { missing, file, folder, other };

// Kind of whatever is at path, following links.
PathKind path_kind(const Text& path);

// The archive being written: a new file, open for writing and shared with
// nobody (on Linux, sources with its identity refuse to open).
class ArchiveFile {
 public:
  ArchiveFile() = default;
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // Creates the file; fails when anything is at the path already, a link
  // included, so nothing is ever emptied or written through.
  bool create(const Text& path);
  bool is_open() const;
  // Writes all bytes at the offset; false when any byte could not be written.
  bool write_at(std::uint64_t offset, const unsigned char* data, std::size_t size);
  // Puts the written data on stable storage and closes the file; false when
  // either failed (network file systems report failed writes at the close).
  bool flush_and_close();
  // Cuts the file to size bytes (what a rewritten entry left beyond its end).
  bool truncate(std::uint64_t size);
  // Closes without flushing, for an archive that is given up.
  void close();
  const FileIdentity& identity() const { return identity_; }
  // Whether a write or the flush failed because the file system is full.
  bool ran_out_of_space() const { return out_of_space_; }

 private:
  unique_native file_;
  FileIdentity identity_;
  bool out_of_space_ = false;
};

enum class OpenResult { opened, missing, failed };

// A source file open for reading, shared for reading only.
class SourceFile {
 public:
  SourceFile() = default;
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // missing: the path no longer exists; failed: it exists but cannot be read
  // (locked, access denied, not a regular file, or the archive itself).
  OpenResult open(const Text& path, const ArchiveFile& archive);
  bool facts(const Text& path, SourceFacts& out) const;
  // The version of the open file now; false when it cannot be told.
  bool version(FileVersion& out) const;
  // Bytes read (0 at the end) or -1 on a read error.
  long long read(unsigned char* buffer, std::size_t size);
  // Back to the first byte, to read the file again.
  bool rewind();
  void close();

 private:
  unique_native file_;
};

// One name of a folder listing ("." and ".." left out).
struct ListedName {
  Text name;
  PathKind kind = PathKind::file;  // file, folder (links to folders too), other, or missing
  std::uint64_t size = 0;          // of a file, when the listing was asked for sizes
};

// Lists a folder with the kind of every name. ok false: the folder could not
// be listed; gone true: it no longer exists.
struct FolderListing {
  bool ok = false;
  bool gone = false;
  FileIdentity identity;
  std::vector<ListedName> names;
};
FolderListing list_folder(const Text& folder, bool with_sizes = false);

// The identity of the folder at path (following links); false when there is none.
bool folder_identity(const Text& path, FileIdentity& out);

// The external attributes of a folder's member (its Unix mode in the upper
// half on Linux; the fixed folder value on Windows).
std::uint32_t folder_attributes(const Text& folder);

// The local time now, and now as an instant.
FileMoment moment_now();

}  // namespace tamsel
