#pragma once
// The Win32 kinds of handle, each owned by unique_resource.
#include <windows.h>
#include <ole2.h>

#include "base/native_handle.h"
#include "base/unique_resource.h"

namespace tamsel {

inline bool close_handle(HANDLE handle) { return CloseHandle(handle) != FALSE; }
inline HANDLE no_file_handle() { return INVALID_HANDLE_VALUE; }
inline bool close_find(HANDLE find) { return FindClose(find) != FALSE; }
inline bool destroy_window(HWND window) { return IsWindow(window) && DestroyWindow(window) != FALSE; }
inline bool release_medium(STGMEDIUM* medium) {
  ReleaseStgMedium(medium);
  return true;
}
inline bool end_ole(bool) {
  OleUninitialize();
  return true;
}
template <class Interface>
bool release_interface(Interface* object) {
  object->Release();
  return true;
}

// The HANDLE a portable owner holds, and back.
inline HANDLE handle_of(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
inline NativeHandle native_of(HANDLE handle) { return reinterpret_cast<NativeHandle>(handle); }

// An open file; INVALID_HANDLE_VALUE stands for none.
using unique_file = unique_resource<HANDLE, close_handle, no_file_handle>;
// A FindFirstFile search.
using unique_find = unique_resource<HANDLE, close_find, no_file_handle>;
// A window that is destroyed with its owner (unless it is gone already).
using unique_window = unique_resource<HWND, destroy_window>;
// A medium received from a data object.
using unique_medium = unique_resource<STGMEDIUM*, release_medium>;
// OLE for the calling thread: holds true once OleInitialize succeeded.
using ole_session = unique_resource<bool, end_ole>;
// One reference to a COM interface.
template <class Interface>
using com_ptr = unique_resource<Interface*, release_interface<Interface>>;

}  // namespace tamsel
