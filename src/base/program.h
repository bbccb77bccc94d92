#pragma once
// What the parts of the program share while it runs, kept in one place: the
// clock the names read, the window whose controls the handlers address, the
// handlers of that window's events, what stands in for the desktop, and the
// front end's own state. The front end sets it up at start; a test sets up a
// fresh one for its length with ProgramScope.
#include <functional>
#include <memory>

#include "base/clock.h"
#include "base/controls.h"
#include "base/events.h"
#include "base/text.h"

namespace tamsel {

// Stand-ins for the two operations whose effects reach outside the program:
// a file manager or browser opening target, and the modal folder picker.
using OpenHook = std::function<void(const Text& target)>;
using ChooseFolderHook = std::function<Text(const Text& title)>;
// A front end's folder picker, opened at start when that is a folder.
using FolderPicker = std::function<Text(const Text& title, const Text& start)>;

// The state a front end keeps (its application, its main window, its loop);
// each front end defines it.
struct FrontEndState;

struct Program {
  // The local clock's source and the steady clock's; none: the system's.
  ClockSource clock = nullptr;
  TickSource ticks = nullptr;
  // The MainWindow's controls; none while there is no window.
  ControlHost* controls = nullptr;
  // The handlers of the MainWindow's events.
  MainWindowEvents events;
  // While set, called instead of the desktop; the program sets neither.
  OpenHook open_hook;
  ChooseFolderHook choose_folder_hook;
  // The front end's folder picker; without one Windows shows the shell's
  // and Linux none.
  FolderPicker folder_picker;
  // Made by the front end when it first needs it.
  std::shared_ptr<FrontEndState> front_end;
};

// The program's context.
Program& program();

// The front end's state in the context, made when first needed; each front
// end defines FrontEndState, and reaches its state through this.
template <class State = FrontEndState>
State& front_end_state() {
  std::shared_ptr<State>& state = program().front_end;
  if (!state) state = std::make_shared<State>();
  return *state;
}

// A fresh context for the length of a scope (a test, a fixture); the one
// before comes back when it ends.
class ProgramScope {
 public:
  ProgramScope();
  ~ProgramScope();
  ProgramScope(const ProgramScope&) = delete;
  ProgramScope& operator=(const ProgramScope&) = delete;

 private:
  Program saved_;
};

}  // namespace tamsel
