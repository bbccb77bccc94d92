// tamsel-faultfs: an in-memory FUSE file system for the fault tests. It
// keeps, besides what programs see, what a disk would still hold after a
// power cut: a file's data as of its last fsync() and a folder's entries as
// of its last fsync() of the folder. Writing "powercut" to /.control throws
// away everything else; "commit" makes everything durable (for fixtures).
// Faults, chosen when mounting:
//   --read-error=NAME@OFFSET  reads of files named NAME past OFFSET fail (EIO)
//   --close-error=PATTERN     closing a file whose name matches fails (EIO)
//   --fsync-error=PATTERN     fsync() of a file whose name matches fails (EIO)
//   --slow=NAME@MS            every read of NAME takes MS milliseconds
//   --growing=NAME            NAME grows by 4 KiB at every read
//   --rewritten=NAME@PASSES   NAME is rewritten in place (same size, new bytes,
//                             new time) in the middle of each of the first
//                             PASSES reads of it from its start, as an editor
//                             that saves in place does while it is read
//   --no-rename-noreplace     renameat2(RENAME_NOREPLACE) fails with EINVAL
// The file /.bytes-read tells how many bytes of each file name were read
// ("NAME BYTES" lines).
//   --no-link                 link() fails with EPERM
// Usage: tamsel-faultfs MOUNTPOINT [fault options] [fuse options]
#define FUSE_USE_VERSION 31
#include <fnmatch.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// One inode. Folders use entries, regular files and links use data. The durable copies are what a
// power cut falls back to, and only fsync(), fsyncdir() or a "commit" moves data into them.
struct Node {
  mode_t mode = 0;
  nlink_t links = 1;
  struct timespec mtime {};
  std::string data;                              // a file's bytes or a link's target, as programs see them
  std::string durable_data;                      // as of the last fsync()
  std::map<std::string, ino_t> entries;          // a folder's names
  std::map<std::string, ino_t> durable_entries;  // as of the last fsync() of the folder
};

// The faults chosen on the command line, filled in by parse. Empty names and patterns turn a fault
// off. rewritten_in_pass makes sure each read pass of the rewritten file is changed at most once.
struct Faults {
  std::string read_error_name;
  long long read_error_offset = -1;
  std::string close_error;
  std::string fsync_error;
  std::string slow_name;
  int slow_ms = 0;
  std::string growing;
  std::string rewritten_name;
  int rewrite_passes = 0;
  bool rewritten_in_pass = false;
  bool no_rename_noreplace = false;
  bool no_link = false;
};

Faults g_faults;
// Keyed by inode. Looking a node up with [] creates an empty one, so callers first check find()
// for 0. 0 means "no such node", so numbering starts at 2 after the root.
std::map<ino_t, Node> g_nodes;
ino_t g_next = 2;
constexpr ino_t kRoot = 1;
// These two files live outside g_nodes. getattr, open, read, write and truncate recognise them by
// comparing paths, and readdir does not list them.
const char kControl[] = "/.control";
const char kBytesRead[] = "/.bytes-read";
// Counted per last name, so files with the same name in different folders add to one count.
std::map<std::string, unsigned long long> g_bytes_read;

// One "NAME BYTES" line per name, in name order because the container is a std::map.
std::string bytes_read_text() {
  std::string text;
  for (const auto& [name, bytes] : g_bytes_read) text += name + " " + std::to_string(bytes) + "\n";
  return text;
}

struct timespec now() {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}

// The part after the last '/'. For a path with no '/', npos + 1 wraps to 0 and the whole string is
// kept.
std::string last_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A glob on the last name only, so "--fsync-error=b.bin" hits sub/b.bin in any folder. An empty
// pattern never matches.
bool matches(const std::string& pattern, const std::string& path) {
  return !pattern.empty() && fnmatch(pattern.c_str(), last_name(path).c_str(), 0) == 0;
}

// The node of path, or 0.
ino_t find(const std::string& path) {
  // Walks one name at a time from the root. Empty names are skipped, so "/" gives the root and
  // "/a//b/" is the same as "/a/b". Example: "/backups/tree" looks up "backups" in the root, then
  // "tree" in that folder. The walk gives 0 if a name is missing or if a node on the way is not a
  // folder.
  ino_t at = kRoot;
  std::size_t i = 1;
  while (i < path.size()) {
    std::size_t slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    const std::string name = path.substr(i, slash - i);
    i = slash + 1;
    if (name.empty()) continue;
    Node& n = g_nodes[at];
    if (!S_ISDIR(n.mode)) return 0;
    auto it = n.entries.find(name);
    if (it == n.entries.end()) return 0;
    at = it->second;
  }
  return at;
}

// The folder that would hold path, and the name in it.
ino_t parent_of(const std::string& path, std::string& name) {
  // FUSE paths begin with '/'. For "/a" the slash is at 0 and the parent is the root. The result
  // is 0 unless the parent exists and is a folder.
  const std::size_t slash = path.rfind('/');
  name = path.substr(slash + 1);
  const ino_t parent = find(slash == 0 ? std::string("/") : path.substr(0, slash));
  return parent != 0 && S_ISDIR(g_nodes[parent].mode) ? parent : 0;
}

// A fresh node with one link, no data and the current time.
ino_t make_node(mode_t mode) {
  const ino_t ino = g_next++;
  Node& n = g_nodes[ino];
  n.mode = mode;
  n.mtime = now();
  return ino;
}

// made is set only on success. A duplicate name gives EEXIST and leaves the folder as it was. The
// new name is not durable until the folder is synced.
int add_entry(const std::string& path, mode_t mode, ino_t& made) {
  std::string name;
  const ino_t parent = parent_of(path, name);
  if (parent == 0) return -ENOENT;
  if (g_nodes[parent].entries.count(name)) return -EEXIST;
  made = make_node(mode);
  g_nodes[parent].entries[name] = made;
  g_nodes[parent].mtime = now();
  return 0;
}

// Folders always report 2 links and size 4096. Blocks are 512-byte units rounded up, so a
// 3000-byte file gives (3000+511)/512 = 6. All three times come from the one mtime.
void fill_attributes(ino_t ino, struct stat* st) {
  const Node& n = g_nodes[ino];
  std::memset(st, 0, sizeof *st);
  st->st_ino = ino;
  st->st_mode = n.mode;
  st->st_nlink = S_ISDIR(n.mode) ? 2 : n.links;
  st->st_uid = getuid();
  st->st_gid = getgid();
  st->st_size = static_cast<off_t>(S_ISDIR(n.mode) ? 4096 : n.data.size());
  st->st_blksize = 4096;
  st->st_blocks = (st->st_size + 511) / 512;
  st->st_mtim = st->st_atim = st->st_ctim = n.mtime;
}

void* fs_init(struct fuse_conn_info*, struct fuse_config* config) {
  // Nothing is cached in the kernel: after a power cut every look is fresh.
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  config->direct_io = 1;
  config->use_ino = 1;
  return nullptr;
}

int fs_getattr(const char* path, struct stat* st, struct fuse_file_info*) {
  // The control file shows as an empty 0600 file. .bytes-read reports its current text length, so
  // a reader asks for that many bytes.
  if (std::strcmp(path, kControl) == 0 || std::strcmp(path, kBytesRead) == 0) {
    std::memset(st, 0, sizeof *st);
    st->st_mode = S_IFREG | 0600;
    st->st_nlink = 1;
    if (std::strcmp(path, kBytesRead) == 0) st->st_size = static_cast<off_t>(bytes_read_text().size());
    return 0;
  }
  const ino_t ino = find(path);
  if (ino == 0) return -ENOENT;
  fill_attributes(ino, st);
  return 0;
}

int fs_readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, struct fuse_file_info*,
               enum fuse_readdir_flags) {
  const ino_t ino = find(path);
  // A missing path also gives ENOTDIR. The offset is ignored: the whole listing goes out in one
  // call, in name order.
  if (ino == 0 || !S_ISDIR(g_nodes[ino].mode)) return -ENOTDIR;
  fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  for (const auto& [name, child] : g_nodes[ino].entries) {
    struct stat st;
    fill_attributes(child, &st);
    fill(buffer, name.c_str(), &st, 0, static_cast<fuse_fill_dir_flags>(0));
  }
  return 0;
}

int fs_mkdir(const char* path, mode_t mode) {
  ino_t made = 0;
  // Only permission bits are kept from mode; the type is forced to folder.
  return add_entry(path, S_IFDIR | (mode & 07777), made);
}

int fs_mknod(const char* path, mode_t mode, dev_t) {
  ino_t made = 0;
  // mode is stored as given, type bits included.
  return add_entry(path, mode, made);
}

int fs_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
  ino_t made = 0;
  const int r = add_entry(path, S_IFREG | (mode & 07777), made);
  // The new inode (0 on failure) goes into the handle, so later read, write and fsync calls use
  // fi->fh without a path lookup.
  fi->fh = made;
  return r;
}

int fs_symlink(const char* target, const char* path) {
  ino_t made = 0;
  const int r = add_entry(path, S_IFLNK | 0777, made);
  if (r == 0) g_nodes[made].data = target;
  return r;
}

int fs_readlink(const char* path, char* buffer, std::size_t size) {
  const ino_t ino = find(path);
  if (ino == 0) return -ENOENT;
  if (!S_ISLNK(g_nodes[ino].mode)) return -EINVAL;
  // snprintf cuts the target to size - 1 bytes and ends it with NUL, the form FUSE expects; 0
  // means success.
  std::snprintf(buffer, size, "%s", g_nodes[ino].data.c_str());
  return 0;
}

// Only the name goes. The node stays in g_nodes, so a handle still open on it keeps working.
// durable_entries is untouched, so a power cut before the folder's fsync brings the name back.
int remove_entry(const char* path, bool folder) {
  std::string name;
  const ino_t parent = parent_of(path, name);
  const ino_t ino = find(path);
  if (parent == 0 || ino == 0) return -ENOENT;
  Node& n = g_nodes[ino];
  if (folder != S_ISDIR(n.mode)) return folder ? -ENOTDIR : -EISDIR;
  if (folder && !n.entries.empty()) return -ENOTEMPTY;
  g_nodes[parent].entries.erase(name);
  if (n.links > 0) --n.links;
  return 0;
}

int fs_unlink(const char* path) { return remove_entry(path, false); }
int fs_rmdir(const char* path) { return remove_entry(path, true); }

int fs_rename(const char* from, const char* to, unsigned int flags) {
  // The injected fault comes first, so a RENAME_NOREPLACE request fails with EINVAL even when the
  // target is free. Any flag other than RENAME_NOREPLACE is refused.
  if (flags & RENAME_NOREPLACE && g_faults.no_rename_noreplace) return -EINVAL;
  if (flags & ~static_cast<unsigned int>(RENAME_NOREPLACE)) return -EINVAL;
  std::string from_name, to_name;
  const ino_t from_parent = parent_of(from, from_name);
  const ino_t to_parent = parent_of(to, to_name);
  const ino_t ino = find(from);
  if (from_parent == 0 || to_parent == 0 || ino == 0) return -ENOENT;
  const ino_t there = find(to);
  // Replacing is allowed only in the ways rename(2) allows: no file over a folder and no folder
  // that still holds names. The replaced node loses one link.
  if (there != 0) {
    if (flags & RENAME_NOREPLACE) return -EEXIST;
    Node& old = g_nodes[there];
    if (S_ISDIR(old.mode) && !S_ISDIR(g_nodes[ino].mode)) return -EISDIR;
    if (S_ISDIR(old.mode) && !old.entries.empty()) return -ENOTEMPTY;
    if (old.links > 0) --old.links;
  }
  // Erasing before inserting keeps a rename onto the same name in the same folder correct.
  g_nodes[from_parent].entries.erase(from_name);
  g_nodes[to_parent].entries[to_name] = ino;
  return 0;
}

int fs_link(const char* from, const char* to) {
  if (g_faults.no_link) return -EPERM;
  const ino_t ino = find(from);
  if (ino == 0) return -ENOENT;
  std::string name;
  const ino_t parent = parent_of(to, name);
  if (parent == 0) return -ENOENT;
  if (g_nodes[parent].entries.count(name)) return -EEXIST;
  g_nodes[parent].entries[name] = ino;
  // The link count goes up, so unlinking one of the names leaves the node's other name counted.
  ++g_nodes[ino].links;
  return 0;
}

int fs_chmod(const char* path, mode_t mode, struct fuse_file_info*) {
  const ino_t ino = find(path);
  if (ino == 0) return -ENOENT;
  // The file-type bits are kept and only permissions change.
  g_nodes[ino].mode = (g_nodes[ino].mode & S_IFMT) | (mode & 07777);
  return 0;
}

// Owners are accepted and ignored: getattr always reports the caller's uid and gid.
int fs_chown(const char* path, uid_t, gid_t, struct fuse_file_info*) { return find(path) ? 0 : -ENOENT; }

int fs_utimens(const char* path, const struct timespec times[2], struct fuse_file_info*) {
  const ino_t ino = find(path);
  if (ino == 0) return -ENOENT;
  // times[1] is the modification time. UTIME_OMIT keeps it and UTIME_NOW takes the clock. The
  // access time is not stored.
  if (times[1].tv_nsec != UTIME_OMIT) g_nodes[ino].mtime = times[1].tv_nsec == UTIME_NOW ? now() : times[1];
  return 0;
}

int fs_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
  // Opening /.control for writing with O_TRUNC reaches truncate, so it must succeed.
  if (std::strcmp(path, kControl) == 0) return 0;
  const ino_t ino = fi ? fi->fh : find(path);
  if (ino == 0) return -ENOENT;
  g_nodes[ino].data.resize(static_cast<std::size_t>(size));
  return 0;
}

int fs_open(const char* path, struct fuse_file_info* fi) {
  if (std::strcmp(path, kControl) == 0 || std::strcmp(path, kBytesRead) == 0) {
    fi->fh = 0;
    return 0;
  }
  const ino_t ino = find(path);
  if (ino == 0) return -ENOENT;
  // O_TRUNC empties only the visible data. The durable copy keeps the old bytes until an fsync.
  if (fi->flags & O_TRUNC) g_nodes[ino].data.clear();
  fi->fh = ino;
  return 0;
}

int fs_read(const char* path, char* buffer, std::size_t size, off_t offset, struct fuse_file_info* fi) {
  // Built fresh on each read, so the counts are current at the moment of reading.
  if (std::strcmp(path, kBytesRead) == 0) {
    const std::string text = bytes_read_text();
    if (offset >= static_cast<off_t>(text.size())) return 0;
    const std::size_t count = std::min(size, text.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, text.data() + offset, count);
    return static_cast<int>(count);
  }
  Node& n = g_nodes[fi->fh];
  const std::string name = last_name(path);
  if (name == g_faults.slow_name) std::this_thread::sleep_for(std::chrono::milliseconds(g_faults.slow_ms));
  // Fails once the requested range reaches past the offset. With "--read-error=f@100", a 4096-byte
  // read at 0 fails because 0 + 4096 > 100.
  if (name == g_faults.read_error_name && offset + static_cast<off_t>(size) > g_faults.read_error_offset) return -EIO;
  // Grows by 4 KiB per read until the file holds at least 1 MiB.
  if (name == g_faults.growing && n.data.size() < (std::size_t{1} << 20)) n.data.append(4096, 'g');
  if (name == g_faults.rewritten_name) {
    // A read at offset 0 starts a pass. The first later read in that pass rewrites the file while
    // passes remain. Reads of the first bytes are never rewritten mid-call.
    if (offset == 0) g_faults.rewritten_in_pass = false;
    if (offset > 0 && !g_faults.rewritten_in_pass && g_faults.rewrite_passes > 0) {
      // Each rewrite fills the file with the next letter: 'A', 'B', ...
      const char fill = static_cast<char>(n.data.empty() || n.data[0] < 'A' || n.data[0] >= 'Z' ? 'A' : n.data[0] + 1);
      n.data.assign(n.data.size(), fill);
      n.mtime = now();
      --g_faults.rewrite_passes;
      g_faults.rewritten_in_pass = true;
    }
  }
  if (offset >= static_cast<off_t>(n.data.size())) return 0;
  const std::size_t count = std::min(size, n.data.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, n.data.data() + offset, count);
  // Only bytes actually handed out are counted; failed reads and reads past the end add nothing.
  g_bytes_read[name] += count;
  return static_cast<int>(count);
}

// Everything as programs see it becomes what the disk holds, or the other way.
void commit_all() {
  for (auto& [ino, n] : g_nodes) {
    n.durable_data = n.data;
    n.durable_entries = n.entries;
  }
}

// File data and every folder's names fall back to their durable copies. Link targets, modes and
// times stay. Nodes created since the last sync remain in g_nodes but are reached only if a
// durable entry names them.
void power_cut() {
  for (auto& [ino, n] : g_nodes) {
    if (S_ISREG(n.mode)) n.data = n.durable_data;
    n.entries = n.durable_entries;
  }
}

int fs_write(const char* path, const char* buffer, std::size_t size, off_t offset, struct fuse_file_info* fi) {
  if (std::strcmp(path, kControl) == 0) {
    // Commands are matched by prefix, so "powercut\n" from echo works. The full size is always
    // reported as written.
    const std::string command(buffer, size);
    if (command.rfind("powercut", 0) == 0) power_cut();
    if (command.rfind("commit", 0) == 0) commit_all();
    return static_cast<int>(size);
  }
  Node& n = g_nodes[fi->fh];
  const std::size_t end = static_cast<std::size_t>(offset) + size;
  // A write past the end pads the gap with NUL bytes through resize. The durable copy is untouched
  // until fsync.
  if (n.data.size() < end) n.data.resize(end);
  std::memcpy(n.data.data() + offset, buffer, size);
  n.mtime = now();
  return static_cast<int>(size);
}

// flush runs at each close() of a descriptor, so a matching file's close() returns EIO.
int fs_flush(const char* path, struct fuse_file_info*) { return matches(g_faults.close_error, path) ? -EIO : 0; }

int fs_fsync(const char* path, int, struct fuse_file_info* fi) {
  // The fault is checked first, so the durable data keeps its older bytes. Only the file's data
  // becomes durable; its name in the folder does not.
  if (matches(g_faults.fsync_error, path)) return -EIO;
  Node& n = g_nodes[fi->fh];
  n.durable_data = n.data;
  return 0;
}

int fs_opendir(const char* path, struct fuse_file_info* fi) {
  const ino_t ino = find(path);
  if (ino == 0) return -ENOENT;
  // The handle is kept for fsyncdir, which finds the folder through it.
  fi->fh = ino;
  return 0;
}

int fs_fsyncdir(const char*, int, struct fuse_file_info* fi) {
  Node& n = g_nodes[fi->fh];
  // Makes this folder's current names durable. Its files' data is not included.
  n.durable_entries = n.entries;
  return 0;
}

int fs_statfs(const char*, struct statvfs* st) {
  std::memset(st, 0, sizeof *st);
  st->f_bsize = st->f_frsize = 4096;
  // Fixed figures: 1 << 20 free blocks of 4096 bytes, that is 4 GiB, and 1 << 20 free inodes.
  st->f_blocks = st->f_bfree = st->f_bavail = 1 << 20;
  st->f_files = st->f_ffree = 1 << 20;
  st->f_namemax = 255;
  return 0;
}

// Pairs an option prefix with the string that receives the text after it.
struct Option {
  const char* name;
  std::string* text;
};

// Takes this program's own options out of the arguments; the rest goes to FUSE.
std::vector<char*> parse(int argc, char** argv) {
  std::vector<char*> rest;
  std::string read_error, slow, rewritten;
  const Option options[] = {{"--read-error=", &read_error},
                            {"--close-error=", &g_faults.close_error},
                            {"--fsync-error=", &g_faults.fsync_error},
                            {"--slow=", &slow},
                            {"--growing=", &g_faults.growing},
                            {"--rewritten=", &rewritten}};
  // argv[0] and all unknown arguments pass through to FUSE. A repeated option overwrites the
  // earlier value.
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    bool taken = false;
    for (const Option& o : options) {
      if (arg.rfind(o.name, 0) == 0) {
        *o.text = arg.substr(std::strlen(o.name));
        taken = true;
      }
    }
    // The assignment chain sets both the fault and taken.
    if (arg == "--no-rename-noreplace") g_faults.no_rename_noreplace = taken = true;
    if (arg == "--no-link") g_faults.no_link = taken = true;
    if (!taken) rest.push_back(argv[i]);
  }
  // A value without '@' leaves the fault off. A number that does not parse becomes 0.
  if (const std::size_t at = read_error.find('@'); at != std::string::npos) {
    g_faults.read_error_name = read_error.substr(0, at);
    g_faults.read_error_offset = std::atoll(read_error.c_str() + at + 1);
  }
  if (const std::size_t at = slow.find('@'); at != std::string::npos) {
    g_faults.slow_name = slow.substr(0, at);
    g_faults.slow_ms = std::atoi(slow.c_str() + at + 1);
  }
  if (const std::size_t at = rewritten.find('@'); at != std::string::npos) {
    g_faults.rewritten_name = rewritten.substr(0, at);
    g_faults.rewrite_passes = std::atoi(rewritten.c_str() + at + 1);
  }
  return rest;
}

}  // namespace

int main(int argc, char** argv) {
  // The root is set up by hand at inode 1, outside make_node, before FUSE serves any call.
  g_nodes[kRoot].mode = S_IFDIR | 0755;
  g_nodes[kRoot].mtime = now();
  struct fuse_operations ops {};
  ops.init = fs_init;
  ops.getattr = fs_getattr;
  ops.readdir = fs_readdir;
  ops.mkdir = fs_mkdir;
  ops.mknod = fs_mknod;
  ops.create = fs_create;
  ops.symlink = fs_symlink;
  ops.readlink = fs_readlink;
  ops.unlink = fs_unlink;
  ops.rmdir = fs_rmdir;
  ops.rename = fs_rename;
  ops.link = fs_link;
  ops.chmod = fs_chmod;
  ops.chown = fs_chown;
  ops.utimens = fs_utimens;
  ops.truncate = fs_truncate;
  ops.open = fs_open;
  ops.read = fs_read;
  ops.write = fs_write;
  ops.flush = fs_flush;
  ops.fsync = fs_fsync;
  ops.opendir = fs_opendir;
  ops.fsyncdir = fs_fsyncdir;
  ops.statfs = fs_statfs;
  std::vector<char*> rest = parse(argc, argv);
  // Returns only once the file system is unmounted, giving FUSE's status.
  return fuse_main(static_cast<int>(rest.size()), rest.data(), &ops, nullptr);
}
