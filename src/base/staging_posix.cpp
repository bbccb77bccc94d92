// Publishing, flushing and removing backups with POSIX and Linux calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "base/staging.h"

#include "base/fs_posix.h"
#include "base/handles_posix.h"

namespace tamsel {

namespace {

// Without RENAME_NOREPLACE: an empty placeholder of the same kind is created
// exclusively at the name, then replaced by the backup. Whoever comes first
// holds the name; the replacing rename only ever replaces our own placeholder.
RenameResult rename_over_placeholder(const Text& from, const Text& to, bool folder) {
  if (folder) {
    if (mkdir(to.c_str(), S_IRWXU) != 0) return errno == EEXIST ? RenameResult::taken : RenameResult::failed;
  } else {
    const unique_fd placeholder(
        open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!placeholder) return errno == EEXIST ? RenameResult::taken : RenameResult::failed;
  }
  if (rename(from.c_str(), to.c_str()) == 0) return RenameResult::renamed;
  if (folder) {
    rmdir(to.c_str());
  } else {
    unlink(to.c_str());
  }
  return RenameResult::failed;
}

bool remove_below(unique_fd folder);

bool remove_named(int folder, const char* name) {
  struct stat st;
  if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlinkat(folder, name, 0) == 0 || errno == ENOENT;
  // A copied read-only folder must be opened up before its contents can go.
  // Its failing is no failure yet: where modes are not kept (exFAT) they may
  // go all the same, and where they cannot, removing them fails below.
  if ((st.st_mode & S_IRWXU) != S_IRWXU) {
    const int opened_up = fchmodat(folder, name, S_IRWXU, 0);
    static_cast<void>(opened_up);
  }
  unique_fd inner(openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!inner) return false;
  const bool emptied = remove_below(std::move(inner));
  return emptied && unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

// Removes everything in the open folder.
bool remove_below(unique_fd folder) {
  const FolderEntries listing = read_folder(folder.get());
  bool ok = listing.ok;
  for (const FolderEntry& entry : listing.entries) ok = remove_named(folder.get(), entry.name.c_str()) && ok;
  return ok;
}

}  // namespace

bool entry_exists(const Text& path) {
  struct stat info {};
  // A path that cannot be used stands in the way of every backup.
  return !is_usable_path(path) || lstat(path.c_str(), &info) == 0;
}

RenameResult rename_without_replacing(const Text& from, const Text& to) {
  if (!is_usable_path(from) || !is_usable_path(to)) return RenameResult::failed;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return RenameResult::renamed;
  if (errno == EEXIST) return RenameResult::taken;
  if (!refused_by_file_system(errno)) return RenameResult::failed;
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return RenameResult::failed;
  if (S_ISREG(st.st_mode)) {
    // A second link, then the temporary name goes: link() never replaces.
    if (link(from.c_str(), to.c_str()) == 0) {
      unlink(from.c_str());
      return RenameResult::renamed;
    }
    if (errno == EEXIST) return RenameResult::taken;
    if (!refused_by_file_system(errno) && errno != EMLINK) return RenameResult::failed;
  }
  return rename_over_placeholder(from, to, S_ISDIR(st.st_mode));
}

std::optional<std::uint64_t> free_bytes(const Text& folder) {
  struct statvfs st;
  if (!is_usable_path(folder) || statvfs(folder.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

bool flush_folder(const Text& folder) {
  const Text path = folder.empty() ? Text(".") : folder;
  if (!is_usable_path(path)) return false;
  unique_fd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return false;
  const bool flushed = fsync(fd.get()) == 0 || refused_by_file_system(errno);
  return fd.close() && flushed;
}

bool remove_entry(const Text& path) {
  if (!is_usable_path(path)) return false;
  return remove_named(AT_FDCWD, path.c_str());
}

unsigned long process_id() { return static_cast<unsigned long>(getpid()); }

}  // namespace tamsel
