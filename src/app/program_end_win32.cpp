/*
 * Posts the quit message when a program window is destroyed and no other visible window of the
 * thread remains, but only while the message loop runs.
 */
#include "app/program_end_win32.h"

#include "app/front_end_state_win32.h"

namespace tamsel {

namespace {
struct Search {
  HWND leaving;
  bool found;
};

BOOL CALLBACK note_visible(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (window != search->leaving && IsWindowVisible(window)) {
    search->found = true;
    // Returning FALSE stops the enumeration at the first other visible window.
    return FALSE;
  }
  return TRUE;
}
}  // namespace

void program_loop_begun(bool running) { front_end().loop_running = running; }

void program_window_destroyed(HWND window) {
  if (!front_end().loop_running) return;
  Search search{window, false};
  EnumThreadWindows(GetCurrentThreadId(), note_visible, reinterpret_cast<LPARAM>(&search));
  if (!search.found) PostQuitMessage(0);
}

}  // namespace tamsel
