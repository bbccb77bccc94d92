/*
 * Closes a portable handle by treating it as a POSIX file descriptor.
 */
#include "base/handles_posix.h"

namespace tamsel {

bool close_native(NativeHandle handle) { return close_descriptor(descriptor_of(handle)); }

}  // namespace tamsel
