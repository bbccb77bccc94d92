// set.ini on Linux: the INI text is read whole, changed in memory and written
// to a temporary file in the same folder that then replaces the old file, so
// that an interrupted write never leaves half a file behind. Only a regular
// file is read, and reading never blocks.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/fs_posix.h"
#include "base/handles_posix.h"
#include "settings/ini_document.h"
#include "settings/profile.h"

namespace tamsel {

namespace {

// Reads an open file from its start to its end.
bool read_all(int fd, std::string& content) {
  content.clear();
  char buffer[65536];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    content.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

// Opens the settings file for reading. Only a regular file is used:
// O_NONBLOCK keeps a FIFO or device at the path from blocking the open, and
// it is then refused.
int open_regular(const Text& path) {
  if (!is_usable_path(path)) return -1;
  unique_fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return -1;
  struct stat info {};
  if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    fd.reset();
    errno = EINVAL;
    return -1;
  }
  return fd.release();
}

bool read_whole_file(const Text& path, std::string& content) {
  unique_fd file(open_regular(path));
  return file.get() >= 0 && read_all(file.get(), content);
}

// Creates the missing folders above the file, each for this user only.
void make_parent_folders(const Text& path) {
  for (std::size_t cut = path.find('/', 1); cut != Text::npos; cut = path.find('/', cut + 1)) {
    ::mkdir(path.substr(0, cut).c_str(), 0700);
  }
}

// A settings file that is a symbolic link is written where the link points.
Text link_target(const Text& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? Text(resolved) : path;
}

bool replace_file(const Text& path, const std::string& content, mode_t mode) {
  Text folder = parent_folder(path);
  Text name = path.substr(path.rfind('/') == Text::npos ? 0 : path.rfind('/') + 1);
  std::string temp = (folder == "/" ? Text() : folder) + "/." + name + ".XXXXXX";
  unique_fd file(mkostemp(temp.data(), O_CLOEXEC));
  if (file.get() < 0) return false;
  bool written =
      write_all(file.get(), content.data(), content.size()) && fchmod(file.get(), mode) == 0 && fsync(file.get()) == 0;
  written = file.close() && written;
  if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

Text profile_read(const Text& file, const Text& section, const Text& key, const Text& default_value) {
  std::string content;
  Text value;
  if (read_whole_file(file, content) && ini_lookup(content, section, key, value)) return value;
  return default_value;
}

void profile_write(const Text& file, const Text& section, const Text& key, const Text& value) {
  const Text path = link_target(file);
  if (!is_usable_path(path)) return;
  struct stat info {};
  bool exists = ::stat(path.c_str(), &info) == 0;
  if (!exists) {
    if (errno != ENOENT) return;
    make_parent_folders(path);
  }
  // Writers of one settings file take turns: each holds a lock on its folder
  // (which, unlike the file, is never replaced) from reading the file to
  // replacing it, so no change is lost. Where the file system has no locks,
  // the change is made all the same.
  unique_fd folder(::open(parent_folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return;
  int locked;
  while ((locked = flock(folder.get(), LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked != 0 && errno != ENOLCK && errno != EOPNOTSUPP && errno != EBADF) return;
  std::string content;
  exists = ::stat(path.c_str(), &info) == 0;
  if (exists) {
    // Whatever cannot be read whole is left alone rather than replaced.
    if (!S_ISREG(info.st_mode) || !read_whole_file(path, content)) return;
  } else if (errno != ENOENT) {
    return;
  }
  std::string changed = content;
  if (!ini_store(changed, section, key, value)) return;
  if (exists && changed == content) return;
  replace_file(path, changed, exists ? (info.st_mode & 07777) : 0600);
}

}  // namespace tamsel
