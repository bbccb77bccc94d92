#pragma once
// The POSIX file-system layer the services share: whole writes, reading a
// folder, and the errors by which a file system says it has no such
// operation.
#include <dirent.h>
#include <sys/types.h>

#include <cstddef>
#include <vector>

#include "base/text.h"

namespace tamsel {

// Writes all size bytes, going on after short writes and interruptions.
bool write_all(int fd, const void* data, std::size_t size);
// The same at the offset at, leaving the file offset as it was.
bool write_all_at(int fd, const void* data, std::size_t size, off_t at);

// One entry of a folder as the listing gives it.
struct FolderEntry {
  Text name;
  unsigned char type = DT_UNKNOWN;  // DT_*; DT_UNKNOWN where the file system does not say
  ino_t inode = 0;                  // on the folder's device
};

// A folder read to its end: its own identity and every entry but "." and "..".
struct FolderEntries {
  bool ok = false;  // false with error set when it could not be read to the end
  int error = 0;
  dev_t device = 0;
  ino_t inode = 0;
  std::vector<FolderEntry> entries;
};

// Reads the open folder through a listing of its own, so the folder stays
// open for the caller's *at calls. The whole listing is taken before the
// caller acts on any entry: names removed or added while a folder is read
// may be skipped or seen twice.
FolderEntries read_folder(int folder);

// True for the errors by which a file system refuses an operation it does
// not have (FUSE, network, FAT-like and older file systems say so in several
// ways), as opposed to one that failed.
bool refused_by_file_system(int error);

}  // namespace tamsel
