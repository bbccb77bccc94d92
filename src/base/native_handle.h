#pragma once
// An open file of the platform held by portable code (a descriptor on Linux,
// a HANDLE on Windows), kept as a number and owned by unique_resource. Only
// the platform's own files look inside (handles_posix.h, handles_win32.h).
#include <cstdint>

#include "base/unique_resource.h"

namespace tamsel {

using NativeHandle = std::intptr_t;

// -1 is no descriptor, and INVALID_HANDLE_VALUE.
inline NativeHandle no_native() { return -1; }
// Closes it; each platform gives this (handles_posix.cpp, handles_win32.cpp).
bool close_native(NativeHandle handle);

using unique_native = unique_resource<NativeHandle, close_native, no_native>;

}  // namespace tamsel
