/*
 * Provides POSIX write loops that survive short writes and EINTR, a folder listing through a
 * duplicated descriptor, and the errno values that mean an operation is unsupported.
 */
#include "base/fs_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/handles_posix.h"

namespace tamsel {

bool write_all(int fd, const void* data, std::size_t size) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    // An interrupted call wrote nothing and is retried; a zero return fails, so the loop cannot
    // spin forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool write_all_at(int fd, const void* data, std::size_t size, off_t at) {
  const auto* from = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, from, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    from += n;
    size -= static_cast<std::size_t>(n);
    // Each short pwrite moves at forward; for example, 10 of 16 bytes written at 100 continue with
    // 6 bytes at 110.
    at += n;
  }
  return true;
}

FolderEntries read_folder(int folder) {
  FolderEntries listing;
  struct stat st;
  if (fstat(folder, &st) != 0) {
    listing.error = errno;
    return listing;
  }
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  // The listing gets a descriptor of its own and closes it; the copy shares
  // the offset, so it starts from the top whatever was read before.
  unique_fd own(fcntl(folder, F_DUPFD_CLOEXEC, 0));
  unique_dir dir(own ? fdopendir(own.get()) : nullptr);
  if (!dir) {
    listing.error = errno;
    return listing;
  }
  // closedir will close the duplicate descriptor, so unique_fd gives it up.
  static_cast<void>(own.release());
  rewinddir(dir.get());
  for (;;) {
    // readdir returns null both at the end and on error; only errno, cleared before each call,
    // tells the two apart.
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) break;
    const char* n = entry->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    listing.entries.push_back({n, entry->d_type, entry->d_ino});
  }
  listing.error = errno;
  listing.ok = listing.error == 0;
  return listing;
}

bool refused_by_file_system(int error) {
  return error == EPERM || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP || error == EINVAL;
}

}  // namespace tamsel
