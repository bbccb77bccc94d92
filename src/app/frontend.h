#pragma once
// What each front end (Win32, Qt) provides to the portable start-up sequence
// and layout code. One implementation per platform; nothing else goes here.
#include <memory>

#include "app/layout.h"
#include "base/text.h"

namespace tamsel::frontend {

// The UI session around the whole program: OLE and the hidden owner window on
// Windows, the QApplication and the program's icon on Linux. Begun when made
// and ended when it goes; program_start keeps it on its stack.
class UiSession {
 public:
  UiSession();
  ~UiSession();
  UiSession(const UiSession&) = delete;
  UiSession& operator=(const UiSession&) = delete;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Makes folder the working directory; a folder that cannot be entered leaves
// it as it was.
void set_working_folder(const Text& folder);

// Creates the MainWindow, not yet visible, with its controls from the layout
// table, and installs its control host. false when it cannot be created.
bool create_main_window();

// Whether the MainWindow exists.
bool main_window_exists();

// Registers the MainWindow's drop component 拖放对象1 on the window.
void register_main_drop_target();

// Shows the MainWindow at its centred place, above other windows.
void show_main_window();

// Runs the event loop until no window of the program is left.
void run_message_loop();

// The error box that ends a failed start.
void show_fatal_error(const char* caption, const char* message);

// The primary screen's area: windows are centred in it.
Area screen_area();

}  // namespace tamsel::frontend
