/*
 * Supplies the program's window icon and keeps top-level windows from being left minimised.
 */
#include "app/program_window_win32.h"

namespace tamsel {

namespace {
constexpr int kIconResource = 1;
}  // namespace

HICON program_icon(bool small) {
  const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
  auto icon = static_cast<HICON>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kIconResource), IMAGE_ICON, size, size, LR_SHARED));
  // Falls back to the system's application icon when the resource cannot be loaded at that size.
  return icon ? icon : LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
}

bool refuse_minimising(HWND window, UINT message, WPARAM wparam) {
  // The system uses the low four bits of a WM_SYSCOMMAND wparam, so they are masked off before
  // comparing.
  if (message == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_MINIMIZE) return true;
  // Minimised without asking (ShowWindow): back once the change is done.
  if (message == WM_SIZE && wparam == SIZE_MINIMIZED) PostMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  return false;
}

}  // namespace tamsel
