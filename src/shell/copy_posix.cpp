// The copy behind shell_copy on Linux: the source is listed first (so a
// target inside the source is never copied into itself), then every entry is
// created below the new target and the whole copy is put on stable storage.
// Whatever was created is removed again when the copy fails. The copy reports
// its state to the caller's progress, which may stop it.
//
// Backups often go where less can be kept than on the source's disk: a USB
// stick (exFAT keeps no links, special files or permission bits) or a network
// share. There a link is copied as what it points to, special files are left
// out (as in an archive), and permission bits and extended attributes the
// destination cannot keep are no error; a name the destination refuses fails
// the copy.
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "base/fs_posix.h"
#include "base/handles_posix.h"
#include "shell/extended_attributes_posix.h"
#include "shell/shell.h"

namespace tamsel {

namespace {

// Small enough that the progress window is served often on slow disks.
constexpr std::size_t kBlockSize = std::size_t{256} << 10;
// Reads of a file that keeps changing before its copy, and the whole copy, fail.
constexpr int kReadAttempts = 3;

struct Entry {
  Text rel;  // path below the source; empty for the source itself
  struct stat st;
  bool followed = false;  // a link copied as what it points to
};

// Permission bits are kept where the file system keeps them; exFAT, FAT and
// some shares keep none or only some, and that is no failure of the copy.
bool set_mode(int fd, mode_t mode) { return fchmod(fd, mode) == 0 || refused_by_file_system(errno); }

// Whether links can be made in the new folder: one is made and removed again
// (the folder is the copy's own and still empty). A failure other than a
// refusal (a full disk) shows again when the first link is copied.
bool holds_links(const Text& folder) {
  const Text probe = join_path(folder, ".link-test");
  if (symlink("link-test", probe.c_str()) == 0) {
    unlink(probe.c_str());
    return true;
  }
  return !refused_by_file_system(errno);
}

Text without_trailing_separators(Text path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// File systems on a local disk, where one syncfs() writes out every file and
// folder (and, with the one fsync() after it, empties the disk's cache).
// Elsewhere (FUSE, NFS, SMB) syncfs() may not reach the storage at all, and
// each file and folder is flushed on its own.
bool syncfs_reaches_the_disk(const Text& folder) {
  struct statfs fs;
  if (statfs(folder.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:  // vfat
    case 0x2011BAB0UL:       // exFAT
    case 0x7366746EUL:       // ntfs3
    case TMPFS_MAGIC: return true;
    default: return false;
  }
}

bool flush_descriptor(int fd) { return fsync(fd) == 0; }

class TreeCopy {
 public:
  TreeCopy(const Text& target, const Text& source, Progress* progress, const std::vector<Text>& left_out)
      : target_(without_trailing_separators(target)),
        source_(without_trailing_separators(source)),
        shown_name_(last_element(source_)),
        progress_(progress) {
    for (const Text& folder : left_out) {
      struct stat st;
      if (is_usable_path(folder) && stat(folder.c_str(), &st) == 0) left_out_.insert({st.st_dev, st.st_ino});
    }
  }

  bool run() {
    if (!is_usable_path(target_) || !is_usable_path(source_)) return false;
    struct stat existing;
    if (lstat(target_.c_str(), &existing) == 0 || errno != ENOENT) return false;
    if (!list_source()) return false;
    flush_each_ = !syncfs_reaches_the_disk(parent_folder(target_));
    if (copy_entries() && finish_folders()) return true;
    // A full file system is told apart (errno as the failing call left it).
    if (errno == ENOSPC || errno == EDQUOT) note(WriteFailure::no_space);
    remove_created();
    return false;
  }

 private:
  struct Created {
    Text path;
    bool folder;
  };

  bool report() { return progress_ == nullptr || progress_->update(state_); }
  void note(WriteFailure why) {
    if (progress_) progress_->note_failure(why);
  }

  void count(const Entry& entry) {
    ++state_.total.items;
    if (S_ISREG(entry.st.st_mode)) state_.total.bytes += static_cast<std::uint64_t>(entry.st.st_size);
  }

  // The whole listing is taken before anything is created.
  bool list_source() {
    Entry root{Text(), {}};
    if (stat(source_.c_str(), &root.st) != 0) return false;
    state_.listing = true;
    entries_.push_back(root);
    count(root);
    bool ok = !S_ISDIR(root.st.st_mode) || list_folder(root, entries_);
    state_.listing = false;
    return ok;
  }

  // Appends what lies below the folder to out, depth first. Each folder is
  // listed once: one reached again through links is copied empty, so links
  // that point back up the tree cannot make the copy endless.
  bool list_folder(const Entry& folder, std::vector<Entry>& out) {
    if (!walked_.insert({folder.st.st_dev, folder.st.st_ino}).second) return true;
    const Text& rel = folder.rel;
    state_.current = join_path(shown_name_, rel);
    if (!report()) return false;
    std::vector<Text> names;
    {
      const unique_fd opened(open(join_path(source_, rel).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (!opened) return false;
      FolderEntries read = read_folder(opened.get());
      if (!read.ok) return false;
      for (FolderEntry& entry : read.entries) names.push_back(std::move(entry.name));
    }
    std::sort(names.begin(), names.end());
    for (const Text& name : names) {
      Entry entry{join_path(rel, name), {}};
      if (lstat(join_path(source_, entry.rel).c_str(), &entry.st) != 0) {
        if (errno == ENOENT) continue;  // gone since the folder was read
        return false;
      }
      // The backup's own folders are not part of what is backed up.
      if (S_ISDIR(entry.st.st_mode) && left_out_.contains({entry.st.st_dev, entry.st.st_ino})) continue;
      const std::size_t at = out.size();
      out.push_back(entry);
      count(entry);
      if (!report()) return false;
      if (S_ISDIR(entry.st.st_mode) && !list_folder(Entry(out[at]), out)) return false;
    }
    return true;
  }

  // Entries may be added on the way, below a link copied as its folder.
  bool copy_entries() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      state_.current = join_path(shown_name_, entries_[i].rel);
      if (!report() || !create(i)) return false;
      ++state_.done.items;
    }
    return true;
  }

  bool create(std::size_t index) {
    const Entry& entry = entries_[index];
    const Text from = join_path(source_, entry.rel);
    const Text to = join_path(target_, entry.rel);
    const mode_t type = entry.st.st_mode & S_IFMT;
    if (type == S_IFDIR) {
      // Owner-writable until the end, so that the contents can go in even
      // when the source folder is read-only; finish_folders sets the mode.
      if (mkdir(to.c_str(), S_IRWXU) != 0) return false;
      created_.push_back({to, true});
      if (entry.rel.empty()) holds_links_ = holds_links(to);
      return true;
    }
    if (type == S_IFREG) {
      // Names of one file inside the tree stay names of one file in the copy.
      if (entry.st.st_nlink > 1 && !entry.followed) {
        const auto [known, first] = linked_.try_emplace({entry.st.st_dev, entry.st.st_ino}, to);
        if (!first && link(known->second.c_str(), to.c_str()) == 0) {
          created_.push_back({to, false});
          state_.done.bytes += static_cast<std::uint64_t>(entry.st.st_size);
          return true;
        }
        if (!first && !refused_by_file_system(errno) && errno != EMLINK) return false;
      }
      return copy_file(from, to, entry.rel.empty() || entry.followed);
    }
    if (type == S_IFLNK) return holds_links_ ? copy_link(from, to, entry) : follow_link(index);
    // Fifos, sockets and devices are made anew as the same kind of node;
    // they are never opened, so a fifo without a writer cannot block. A
    // destination that cannot hold them gets none, as an archive has none.
    if (!holds_links_) return true;
    if (mknod(to.c_str(), type | S_IRUSR | S_IWUSR, entry.st.st_rdev) != 0) return refused_by_file_system(errno);
    created_.push_back({to, false});
    const struct timespec times[2] = {entry.st.st_atim, entry.st.st_mtim};
    return (fchmodat(AT_FDCWD, to.c_str(), entry.st.st_mode & 07777, 0) == 0 || refused_by_file_system(errno)) &&
           utimensat(AT_FDCWD, to.c_str(), times, 0) == 0;
  }

  // On a destination without links: the link becomes a copy of the file or
  // folder it points to; a link that points nowhere (or at a special file)
  // is left out, as an archive leaves it out.
  bool follow_link(std::size_t index) {
    Entry& entry = entries_[index];
    struct stat target;
    if (stat(join_path(source_, entry.rel).c_str(), &target) != 0) return true;
    if (!S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) return true;
    entry.st = target;
    entry.followed = true;
    state_.total.items -= 1;  // counted again as what it points to
    count(entry);
    if (S_ISDIR(target.st_mode)) {
      std::vector<Entry> below;
      if (!list_folder(Entry(entry), below)) return false;
      entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index) + 1, below.begin(), below.end());
    }
    return create(index);
  }

  bool copy_file(const Text& from, const Text& to, bool through_links) {
    // The source itself, and a link copied as its file, is reached through
    // the link; other entries are opened only as what the listing found.
    // O_NONBLOCK keeps a node that took a file's place from blocking the open.
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (!through_links) flags |= O_NOFOLLOW;
    unique_fd in(open(from.c_str(), flags));
    if (!in.valid()) return false;
    struct stat st;
    if (fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    int status = fcntl(in.get(), F_GETFL);
    if (status < 0 || fcntl(in.get(), F_SETFL, status & ~O_NONBLOCK) != 0) return false;

    unique_fd out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR));
    if (!out.valid()) return false;
    created_.push_back({to, false});

    // A file that changed while it was read (saved in place, appended to)
    // is read again: the copy holds one version of it, never a mix.
    for (int attempt = 1;; ++attempt) {
      std::uint64_t copied = 0;
      if (!copy_data(in.get(), out.get(), copied)) return false;
      struct stat after;
      if (fstat(in.get(), &after) != 0) return false;
      if (same_version(st, after)) break;
      state_.done.bytes -= copied;
      if (attempt == kReadAttempts) {
        note(WriteFailure::source_changed);  // it never held still while read
        return false;
      }
      if (ftruncate(out.get(), 0) != 0) return false;
      st = after;
    }
    struct stat copy;
    if (fstat(out.get(), &copy) != 0) return false;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    mode_t mode = copied_mode(st, copy);
    if (!copy_extended_attributes(in.get(), out.get(), mode)) return false;
    if (!set_mode(out.get(), mode) || futimens(out.get(), times) != 0) return false;
    // A copied file alone is flushed here; the files of a tree are flushed
    // here or all at once with its root folder (flush_copied_folder).
    if ((flush_each_ || to == target_) && !flush_descriptor(out.get())) return false;
    return out.close();
  }

  // The file's data, as `cp -a` copies it: a clone where the file system
  // shares blocks between files (btrfs, XFS: nothing is written), else the
  // data parts only, so that holes stay holes, each in the kernel where it
  // can (copy_file_range; on NFS and SMB on the server), else read and
  // written here. The copy ends at the source's size, a hole at the end too.
  bool copy_data(int in, int out, std::uint64_t& copied) {
    struct stat st;
    if (fstat(in, &st) != 0) return false;
    const off_t end = st.st_size;
    if (end > 0 && ioctl(out, FICLONE, in) == 0) {
      copied = static_cast<std::uint64_t>(end);
      state_.done.bytes += copied;
      return report();
    }
    off_t at = 0;
    while (at < end) {
      off_t data = lseek(in, at, SEEK_DATA);
      if (data < 0 && errno == ENXIO) break;  // a hole up to the end
      if (data < 0) data = at;                // no holes known here: all data
      off_t hole = lseek(in, data, SEEK_HOLE);
      if (hole < 0 || hole > end) hole = end;
      if (!copy_range(in, out, data, hole, copied)) return false;
      at = hole;
    }
    return ftruncate(out, end) == 0;
  }

  // Copies [from, to) of the source to the same place in the copy, in steps
  // that let the progress be shown and the copy be stopped.
  bool copy_range(int in, int out, off_t from, off_t to, std::uint64_t& copied) {
    while (from < to) {
      const std::size_t step = static_cast<std::size_t>(std::min<off_t>(to - from, static_cast<off_t>(kBlockSize)));
      ssize_t n = -1;
      if (in_kernel_) {
        loff_t in_at = from, out_at = from;
        n = copy_file_range(in, &in_at, out, &out_at, step, 0);
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOTSUP ||
                      errno == EBADF)) {
          in_kernel_ = false;  // not between these file systems: read and write
        }
      }
      if (!in_kernel_) {
        buffer_.resize(kBlockSize);
        n = pread(in, buffer_.data(), step, from);
        if (n > 0 && !write_all_at(out, buffer_.data(), static_cast<std::size_t>(n), from)) return false;
      }
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) return true;  // the source got shorter: told by its version
      from += n;
      copied += static_cast<std::uint64_t>(n);
      state_.done.bytes += static_cast<std::uint64_t>(n);
      if (!report()) return false;
    }
    return true;
  }

  static bool same_version(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
  }

  // The copy belongs to whoever runs the backup. A set-user-ID or set-group-ID
  // bit comes along only where the copy has the source's owner or group, so
  // that a copy made by root never runs another user's program as root.
  static mode_t copied_mode(const struct stat& source, const struct stat& copy) {
    mode_t mode = source.st_mode & 07777;
    if (copy.st_uid != source.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
    if (copy.st_gid != source.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
    return mode;
  }

  bool copy_link(const Text& from, const Text& to, const Entry& entry) {
    Text link(static_cast<std::size_t>(entry.st.st_size) + 1, '\0');
    for (;;) {
      ssize_t n = readlink(from.c_str(), link.data(), link.size());
      if (n < 0) return false;
      if (static_cast<std::size_t>(n) < link.size()) {
        link.resize(static_cast<std::size_t>(n));
        break;
      }
      link.resize(link.size() * 2);  // the link changed since it was listed
    }
    if (symlink(link.c_str(), to.c_str()) != 0) return false;
    created_.push_back({to, false});
    // Not every file system keeps times of links; the link itself is what
    // matters, so a refusal here does not fail the copy.
    const struct timespec times[2] = {entry.st.st_atim, entry.st.st_mtim};
    utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
    return true;
  }

  // Folder modes and times last, deepest first: writing into a folder
  // changes its time, and a read-only mode would stop the writing. Each
  // folder is opened while it is still the copy's own (owner-writable).
  bool finish_folders() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (!S_ISDIR(it->st.st_mode)) continue;
      unique_fd folder(open(join_path(target_, it->rel).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
      if (!folder.valid()) return false;
      const struct timespec times[2] = {it->st.st_atim, it->st.st_mtim};
      mode_t mode = it->st.st_mode & 07777;
      // The source folder may be gone or unreadable by now; its attributes
      // then stay behind as its files' would.
      const int follow = it->rel.empty() || it->followed ? 0 : O_NOFOLLOW;
      unique_fd source(open(join_path(source_, it->rel).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | follow));
      if (source.valid() && !copy_extended_attributes(source.get(), folder.get(), mode)) return false;
      if (!set_mode(folder.get(), mode)) return false;
      if (futimens(folder.get(), times) != 0) return false;
      if (!flush_copied_folder(folder.get(), it->rel.empty())) return false;
      if (!folder.close()) return false;
    }
    return true;
  }

  // Folders reach stable storage with the files in them. On a local disk one
  // syncfs() at the copy's root writes out the whole tree, and one fsync()
  // after it empties the disk's cache; elsewhere every folder is flushed.
  bool flush_copied_folder(int folder, bool is_root) const {
    if (!flush_each_ && !is_root) return true;
    if (!flush_each_ && syncfs(folder) != 0) return false;
    return flush_descriptor(folder);
  }

  // Removes what this copy created, newest first; only those paths.
  void remove_created() {
    for (const Created& c : created_) {
      if (c.folder) chmod(c.path.c_str(), S_IRWXU);
    }
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
      if (it->folder) {
        rmdir(it->path.c_str());
      } else {
        unlink(it->path.c_str());
      }
    }
    created_.clear();
  }

  const Text target_;
  const Text source_;
  const Text shown_name_;
  Progress* const progress_;
  std::vector<Entry> entries_;
  std::vector<Created> created_;
  std::vector<char> buffer_;
  ProgressState state_;
  bool flush_each_ = true;   // fsync() every entry, or syncfs() once at the root
  bool holds_links_ = true;  // links are copied as links, or as what they point to
  bool in_kernel_ = true;    // copy_file_range works between source and copy
  // Files with more than one name in the source, by device and inode: the
  // copy of the first name met, which the others become links to.
  std::map<std::pair<dev_t, ino_t>, Text> linked_;
  std::set<std::pair<dev_t, ino_t>> walked_;    // folders listed, by device and inode
  std::set<std::pair<dev_t, ino_t>> left_out_;  // folders not copied
};

}  // namespace

// Copies the file, folder tree, link or other node at source to the new path
// target, with contents, modification times and permission bits, and puts the
// copy on stable storage. Never replaces anything: false when target exists.
// Inside a folder, links are copied as links and never followed.
bool copy_to_new(const Text& target, const Text& source, Progress* progress, const std::vector<Text>& left_out) {
  if (source.empty()) return false;
  TreeCopy copy(target, source, progress, left_out);
  return copy.run();
}

}  // namespace tamsel
