#pragma once
// The POSIX file-system layer the services share: whole writes, and the
// errors by which a file system says it has no such operation.
#include <sys/types.h>

#include <cstddef>

namespace tamsel {

// Writes all size bytes, going on after short writes and interruptions.
bool write_all(int fd, const void* data, std::size_t size);
// The same at the offset at, leaving the file offset as it was.
bool write_all_at(int fd, const void* data, std::size_t size, off_t at);

// True for the errors by which a file system refuses an operation it does
// not have (FUSE, network, FAT-like and older file systems say so in several
// ways), as opposed to one that failed.
bool refused_by_file_system(int error);

}  // namespace tamsel
