#pragma once
// The Win32 front end's own part of the program's context.
#include <windows.h>

#include <memory>

#include "base/program.h"

namespace tamsel {

struct MainWindowState;  // main_window_win32.cpp

struct FrontEndState {
  HWND owner = nullptr;                          // the hidden owner of the MainWindow, for the UI session
  std::shared_ptr<MainWindowState> main_window;  // the one MainWindow, while it exists
  bool loop_running = false;                     // the message loop has begun and not yet ended
};

// The front end's state in the program's context, made when first needed.
inline FrontEndState& front_end() { return front_end_state(); }

}  // namespace tamsel
