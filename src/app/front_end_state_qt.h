#pragma once
// The Qt front end's own part of the program's context.
#include "base/program.h"

namespace tamsel {

class MainWindowQt;

struct FrontEndState {
  MainWindowQt* main_window = nullptr;  // the one MainWindow, while it exists
  bool loop_running = false;            // the event loop has begun and not yet ended
  bool session_ended = false;           // the UI session ended as the program does, not by exit()
};

// The front end's state in the program's context, made when first needed.
inline FrontEndState& front_end() { return front_end_state(); }

}  // namespace tamsel
