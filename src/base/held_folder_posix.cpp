// Backup folders on Linux: opened without following links, checked by their
// open handle, written through /proc/self/fd, and shared-locked while held so
// that another run can tell a temporary being written from one left behind.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/fs_posix.h"
#include "base/handles_posix.h"
#include "base/held_folder.h"
#include "base/staging.h"

namespace tamsel {

struct HeldFolder::Handle {
  unique_fd fd;
};

namespace {

// A folder for the access shared: r and w as the item gives them, x with r.
mode_t folder_mode(SharedAccess shared) {
  const mode_t s = shared & 077;
  return S_IRWXU | (s & 066) | ((s & 044) >> 2);
}

bool acceptable(const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != geteuid() && st.st_uid != 0) return false;  // planted by another user
  // Others could add, remove or swap names in it.
  return (st.st_mode & S_IWOTH) == 0 || (st.st_mode & S_ISVTX) != 0;
}

// With the folder locked exclusively, nothing in it is being written: every
// temporary of ours in it was left by a run that was killed or crashed.
void remove_temporaries_in(int folder) {
  const Text through = "/proc/self/fd/" + std::to_string(folder);
  for (const FolderEntry& entry : read_folder(folder).entries) {
    if (is_temporary_name(entry.name)) remove_entry(join_path(through, entry.name));
  }
}

// The process's umask, read without changing it (umask() would, for every thread).
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
  }
  return 022;
}

}  // namespace

SharedAccess shared_access_of(const Text& item) {
  struct stat st;
  if (!is_usable_path(item) || stat(item.c_str(), &st) != 0) return 0;
  return st.st_mode & 077;
}

HeldFolder::HeldFolder() = default;
HeldFolder::~HeldFolder() = default;

FolderHold HeldFolder::hold(const Text& folder, SharedAccess shared) {
  handle_.reset();
  path_.clear();
  // "name/" would follow a link at name.
  Text path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (!is_usable_path(path)) return FolderHold::failed;
  if (mkdir(path.c_str(), folder_mode(shared)) == 0) {
    flush_folder(parent_folder(path));
  } else if (errno != EEXIST) {
    return FolderHold::failed;
  }
  unique_fd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return errno == ELOOP || errno == ENOTDIR ? FolderHold::refused : FolderHold::failed;
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return FolderHold::failed;
  if (!acceptable(st)) return FolderHold::refused;
  // In an append-only (or immutable) folder nothing can be renamed or
  // removed: a temporary could never become the backup nor go away again.
  int flags = 0;
  if (ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0) {
    return FolderHold::refused;
  }
  // Exclusive for a moment when no other run holds it, to clear what killed
  // runs left; then shared for as long as it is held.
  if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0) remove_temporaries_in(fd.get());
  flock(fd.get(), LOCK_SH);
  const Text through = "/proc/self/fd/" + std::to_string(fd.get());
  struct stat seen;
  // Without /proc the checked path is used as it is.
  const bool proc = stat(through.c_str(), &seen) == 0 && seen.st_dev == st.st_dev && seen.st_ino == st.st_ino;
  handle_ = std::make_unique<Handle>();
  handle_->fd = std::move(fd);
  path_ = proc ? through : path;
  return FolderHold::held;
}

const Text& HeldFolder::path() const { return path_; }

bool share_like_item(const Text& backup, SharedAccess shared) {
  unique_fd fd(open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return false;
  const mode_t mode = (0666 & ~current_umask()) & (S_IRUSR | S_IWUSR | (shared & 066));
  return fchmod(fd.get(), mode) == 0 || errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS ||
         errno == EINVAL;
}

}  // namespace tamsel
