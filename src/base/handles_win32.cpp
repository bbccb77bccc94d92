/*
 * Closes a portable handle by converting it back to a Win32 HANDLE.
 */
#include "base/handles_win32.h"

namespace tamsel {

bool close_native(NativeHandle handle) { return close_handle(handle_of(handle)); }

}  // namespace tamsel
