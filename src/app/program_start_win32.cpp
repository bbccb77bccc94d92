// The Win32 UI session, working folder, message loop and error box.
#include <windows.h>
#include <ole2.h>

#include "app/front_end_state_win32.h"
#include "app/frontend.h"
#include "app/main_window_win32.h"
#include "app/program_end_win32.h"
#include "base/handles_win32.h"

namespace tamsel::frontend {

// OLE for the UI thread and the hidden owner of the MainWindow, for as long
// as the program runs.
struct UiSession::Parts {
  ole_session ole;
  unique_window owner;
};

UiSession::UiSession() : parts_(std::make_unique<Parts>()) {
  parts_->ole.reset(SUCCEEDED(OleInitialize(nullptr)));
  parts_->owner.reset(create_owner_window());
  front_end().owner = parts_->owner.get();
}

UiSession::~UiSession() {
  // The owner takes the MainWindow with it, while OLE is still there.
  front_end().owner = nullptr;
  parts_->owner.reset();
  parts_->ole.reset();
}

void set_working_folder(const Text& folder) {
  // A program in a drive root has the folder "X:", which alone would name the
  // drive's current directory rather than its root.
  Text path = folder;
  if (path.size() == 2 && path[1] == ':') path += '\\';
  SetCurrentDirectoryA(path.c_str());
}

bool create_main_window() { return tamsel::create_main_window(front_end().owner) != nullptr; }

void run_message_loop() {
  program_loop_begun(true);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    HWND window = main_window();
    if (window && IsDialogMessageA(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  program_loop_begun(false);
}

void show_fatal_error(const char* caption, const char* message) {
  MessageBoxA(nullptr, message, caption, MB_OK | MB_ICONERROR);
}

}  // namespace tamsel::frontend
