// POSIX file, listing and time services of the archive writer.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>

#include "archive/zip_file.h"
#include "archive/zip_format.h"
#include "base/fs_posix.h"
#include "base/handles_posix.h"

namespace tamsel {

const bool kNamesAreUtf8 = true;
const std::uint16_t kVersionMadeBy = kHostUnix | kZipFormatVersion;

namespace {

FileMoment moment_of(std::int64_t seconds) {
  FileMoment m;
  m.instant = seconds;
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) != nullptr) {
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets (tm_mon 0 becomes month 1); if
    // localtime_r fails, only the instant is set.
    m.local = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  }
  return m;
}

FileIdentity identity_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// ENOTDIR and ELOOP also count as missing: a path element that is no longer a folder, or a loop of
// links, leaves nothing reachable at the path.
bool is_missing_error(int e) { return e == ENOENT || e == ENOTDIR || e == ELOOP; }

PathKind kind_of_mode(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::file;
  if (S_ISDIR(mode)) return PathKind::folder;
  return PathKind::other;
}

}  // namespace

PathKind path_kind(const Text& path) {
  struct stat st;
  // stat follows links, so a link reports its target's kind and a dangling link reads as missing.
  if (path.empty() || stat(path.c_str(), &st) != 0) return PathKind::missing;
  return kind_of_mode(st.st_mode);
}

bool ArchiveFile::create(const Text& path) {
  close();
  if (!is_usable_path(path)) return false;
  // Readable by its owner alone while it is written: what others may read
  // of a finished backup is given to it once it is complete.
  unique_fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (!fd) return false;
  struct stat st;
  // Without its identity the archive could not be told apart from a source, so the file just
  // created is removed and creation fails.
  if (fstat(fd.get(), &st) != 0) {
    fd.reset();
    unlink(path.c_str());
    return false;
  }
  file_.reset(native_of(fd.release()));
  identity_ = identity_of(st);
  return true;
}

bool ArchiveFile::is_open() const { return file_.valid(); }

namespace {
bool is_out_of_space(int error) { return error == ENOSPC || error == EDQUOT; }
}  // namespace

bool ArchiveFile::write_at(std::uint64_t offset, const unsigned char* data, std::size_t size) {
  if (write_all_at(descriptor_of(file_.get()), data, size, static_cast<off_t>(offset))) return true;
  // errno is read straight after the failed write; once set, out_of_space_ stays set through later
  // failures.
  out_of_space_ = out_of_space_ || is_out_of_space(errno);
  return false;
}

bool ArchiveFile::flush_and_close() {
  if (!file_) return false;
  // Delayed allocation may find the disk full only now.
  const bool flushed = fsync(descriptor_of(file_.get())) == 0;
  if (!flushed) out_of_space_ = out_of_space_ || is_out_of_space(errno);
  // The descriptor is closed even after a failed fsync; both must succeed for true.
  const bool closed = file_.close();
  return flushed && closed;
}

bool ArchiveFile::truncate(std::uint64_t size) {
  return ftruncate(descriptor_of(file_.get()), static_cast<off_t>(size)) == 0;
}

void ArchiveFile::close() { file_.reset(); }

OpenResult SourceFile::open(const Text& path, const ArchiveFile& archive) {
  close();
  // O_NONBLOCK keeps a FIFO from blocking the open (it is refused below); it
  // changes nothing for the regular files that are read.
  unique_fd fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return is_missing_error(errno) ? OpenResult::missing : OpenResult::failed;
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      (archive.is_open() && identity_of(st) == archive.identity())) {
    return OpenResult::failed;
  }
  file_.reset(native_of(fd.release()));
  return OpenResult::opened;
}

bool SourceFile::facts(const Text& path, SourceFacts& out) const {
  struct statx sx;
  // An empty path with AT_EMPTY_PATH makes statx describe the open descriptor, so the facts are
  // those of the file being read.
  if (statx(descriptor_of(file_.get()), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  out.size = sx.stx_size;
  std::uint32_t dos = kDosArchive;  // regular files carry the archive bit
  // Read-only follows the owner's write bit alone: mode 0644 leaves it clear, 0444 sets it.
  if ((sx.stx_mode & S_IWUSR) == 0) dos |= kDosReadOnly;
  Text name = last_element(path);
  if (!name.empty() && name[0] == '.') dos |= kDosHidden;
  out.dos = dos;
  out.mode = sx.stx_mode;  // type and permission bits, as Info-ZIP records them on Unix
  out.modified = moment_of(sx.stx_mtime.tv_sec);
  out.accessed = moment_of(sx.stx_atime.tv_sec);
  // Where the file system gives no birth time, the modification time is used as the creation time.
  out.created = (sx.stx_mask & STATX_BTIME) ? moment_of(sx.stx_btime.tv_sec) : out.modified;
  return version(out.version);
}

bool SourceFile::version(FileVersion& out) const {
  struct stat st;
  if (fstat(descriptor_of(file_.get()), &st) != 0) return false;
  out.size = static_cast<std::uint64_t>(st.st_size);
  // Seconds and nanoseconds are folded into one count, so a rewrite within the same second still
  // gives a different version.
  out.modified = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  out.changed = std::int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

// lseek returns the new offset, so success is exactly 0.
bool SourceFile::rewind() { return lseek(descriptor_of(file_.get()), 0, SEEK_SET) == 0; }

long long SourceFile::read(unsigned char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(descriptor_of(file_.get()), buffer, size);
    // An interrupted read is retried; other errors give -1, and 0 means end of file.
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? -1 : static_cast<long long>(n);
  }
}

void SourceFile::close() { file_.reset(); }

FolderListing list_folder(const Text& folder, bool with_sizes) {
  FolderListing listing;
  const unique_fd opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened) {
    // ok stays false in either case; gone is set only for the missing errors, so an unreadable
    // folder is a failure rather than a vanished one.
    listing.gone = is_missing_error(errno);
    return listing;
  }
  const int dfd = opened.get();
  const FolderEntries read = read_folder(dfd);
  if (!read.ok) return listing;
  listing.identity = FileIdentity{static_cast<std::uint64_t>(read.device), static_cast<std::uint64_t>(read.inode)};
  for (const FolderEntry& entry : read.entries) {
    const char* n = entry.name.c_str();
    ListedName item;
    item.name = entry.name;
    switch (entry.type) {
      case DT_REG: item.kind = PathKind::file; break;
      case DT_DIR: item.kind = PathKind::folder; break;
      case DT_LNK:
      // DT_UNKNOWN comes from file systems that do not record the type. fstatat without
      // AT_SYMLINK_NOFOLLOW follows links, and resolves names in this open folder rather than by
      // path.
      case DT_UNKNOWN: {
        // Links count as what they point to; a dangling one no longer exists.
        struct stat target;
        item.kind = fstatat(dfd, n, &target, 0) == 0 ? kind_of_mode(target.st_mode) : PathKind::missing;
        break;
      }
      default: item.kind = PathKind::other; break;
    }
    if (with_sizes && item.kind == PathKind::file) {
      struct stat target;
      // A failed stat here leaves the size at 0.
      if (fstatat(dfd, n, &target, 0) == 0) item.size = static_cast<std::uint64_t>(target.st_size);
    }
    listing.names.push_back(std::move(item));
  }
  listing.ok = true;
  return listing;
}

bool folder_identity(const Text& path, FileIdentity& out) {
  struct stat st;
  if (!is_usable_path(path) || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  out = identity_of(st);
  return true;
}

std::uint32_t folder_attributes(const Text& folder) {
  struct stat st;
  // The folder's mode goes into the upper 16 bits, with the MS-DOS folder bit below; a folder that
  // cannot be stat'ed gets mode 0755.
  const mode_t mode = !folder.empty() && stat(folder.c_str(), &st) == 0 ? st.st_mode : (S_IFDIR | 0755);
  return static_cast<std::uint32_t>(mode) << kUnixModeShift | kDosFolder;
}

FileMoment moment_now() { return moment_of(static_cast<std::int64_t>(std::time(nullptr))); }

}  // namespace tamsel
