// shell_open and choose_folder, with their hooks for the tests: while a hook
// is installed it is called instead of the desktop. The front end's folder
// picker comes next, then the platform's own.
#include "shell/shell_launch.h"

#include <utility>

namespace tamsel {

namespace {
OpenHook& open_hook() {
  static OpenHook hook;
  return hook;
}
ChooseFolderHook& choose_folder_hook() {
  static ChooseFolderHook hook;
  return hook;
}
FolderPicker& front_end_picker() {
  static FolderPicker picker;
  return picker;
}
}  // namespace

void set_open_hook(OpenHook hook) { open_hook() = std::move(hook); }
void set_choose_folder_hook(ChooseFolderHook hook) { choose_folder_hook() = std::move(hook); }
void set_folder_picker(FolderPicker picker) { front_end_picker() = std::move(picker); }

void shell_open(const Text& target) {
  if (!is_usable_path(target)) return;
  if (const OpenHook& hook = open_hook()) {
    hook(target);
    return;
  }
  open_on_desktop(target);
}

Text choose_folder(const Text& title, const Text& start) {
  if (const ChooseFolderHook& hook = choose_folder_hook()) return hook(title);
  if (const FolderPicker& picker = front_end_picker()) return picker(title, start);
  return pick_folder(title, start);
}

}  // namespace tamsel
