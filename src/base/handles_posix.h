#pragma once
// The POSIX kinds of handle, each owned by unique_resource.
#include <dirent.h>
#include <unistd.h>

#include "base/native_handle.h"
#include "base/unique_resource.h"

namespace tamsel {

inline bool close_descriptor(int fd) { return ::close(fd) == 0; }
inline int no_descriptor() { return -1; }
inline bool close_listing(DIR* listing) { return closedir(listing) == 0; }

// The descriptor a portable owner holds, and back.
inline int descriptor_of(NativeHandle handle) { return static_cast<int>(handle); }
inline NativeHandle native_of(int fd) { return fd; }

// An open file or folder.
using unique_fd = unique_resource<int, close_descriptor, no_descriptor>;
// An open folder listing.
using unique_dir = unique_resource<DIR*, close_listing>;

}  // namespace tamsel
