/*
 * Implements the test file helpers with POSIX calls, passing each Text straight to the C library
 * as a byte path. TempFolder makes its folder with mkdtemp and removes it through remove_tree,
 * which walks folders with list_folder. Descriptors go through unique_fd, so they close on every
 * return path.
 */
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "base/handles_posix.h"
#include "support/fs.h"

namespace tamsel::test {

TempFolder::TempFolder(Others others) {
  const char* base = std::getenv("TMPDIR");
  Text pattern = Text(base && *base ? base : "/tmp") + "/tamsel-test-XXXXXX";
  // On failure path_ stays empty, so the destructor removes nothing; mkdtemp fills in the X's in
  // place.
  if (!mkdtemp(pattern.data())) return;
  path_ = pattern;
  // Sticky as /tmp: the other user cannot remove what is not its own.
  if (others == Others::may_write) chmod(path_.c_str(), 01777);
}

TempFolder::~TempFolder() {
  if (!path_.empty()) remove_tree(path_);
}

unsigned long last_error() { return static_cast<unsigned long>(errno); }

bool write_file(const Text& path, const Text& bytes) {
  unique_fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  if (!fd) return false;
  bool ok = write(fd.get(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  // close runs before ok is read, so the descriptor is closed even after a short write, and a
  // failing close also fails the call.
  return fd.close() && ok;
}

std::optional<Text> read_file(const Text& path) {
  unique_fd fd(open(path.c_str(), O_RDONLY));
  if (!fd) return std::nullopt;
  Text bytes;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd.get(), buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  // A read error discards what was read so far.
  if (n < 0) return std::nullopt;
  return bytes;
}

bool make_folder(const Text& path) { return mkdir(path.c_str(), 0777) == 0; }

bool exists(const Text& path) {
  struct stat st;
  // lstat counts a dangling symlink as existing, while is_dir follows links.
  return lstat(path.c_str(), &st) == 0;
}

bool is_dir(const Text& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<Text> list_folder(const Text& path) {
  std::vector<Text> names;
  unique_dir dir(opendir(path.c_str()));
  if (!dir) return names;
  while (dirent* e = readdir(dir.get())) {
    Text name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool remove_tree(const Text& path) {
  struct stat st;
  // lstat keeps a symlink to a folder from being followed: the link is unlinked, not emptied.
  if (lstat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    // Full owner rights let a folder that a test made read-only be listed and emptied; failures
    // below show up only in rmdir's result.
    chmod(path.c_str(), 0700);
    for (const Text& name : list_folder(path)) remove_tree(path + "/" + name);
    return rmdir(path.c_str()) == 0;
  }
  return unlink(path.c_str()) == 0;
}

bool set_read_only(const Text& path) { return chmod(path.c_str(), 0444) == 0; }

bool set_modified(const Text& path, std::int64_t unix_seconds) {
  const struct timeval both = {static_cast<time_t>(unix_seconds), 0};
  // The first entry is the access time and the second the modification time; both get the same
  // instant.
  const struct timeval times[2] = {both, both};
  return utimes(path.c_str(), times) == 0;
}

bool is_valid_utf8(const Text& bytes) {
  iconv_t converter = iconv_open("UTF-8", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  Text in = bytes;
  // For example, 3 input bytes get 16 bytes of room; a malformed or cut-off sequence makes iconv
  // return -1.
  std::vector<char> out(bytes.size() * 4 + 4);
  char* from = in.data();
  char* to = out.data();
  std::size_t left = in.size(), room = out.size();
  const bool ok = iconv(converter, &from, &left, &to, &room) != static_cast<std::size_t>(-1) && left == 0;
  iconv_close(converter);
  return ok;
}

}  // namespace tamsel::test
