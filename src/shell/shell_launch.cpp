// shell_open and choose_folder: the program's hooks stand in for the
// desktop where set (the tests'); the front end's folder picker comes next,
// then the platform's own.
#include "shell/shell_launch.h"

#include "base/program.h"

namespace tamsel {

void shell_open(const Text& target) {
  if (!is_usable_path(target)) return;
  if (const OpenHook& hook = program().open_hook) {
    hook(target);
    return;
  }
  open_on_desktop(target);
}

Text choose_folder(const Text& title, const Text& start) {
  const Program& p = program();
  if (p.choose_folder_hook) return p.choose_folder_hook(title);
  if (p.folder_picker) return p.folder_picker(title, start);
  return pick_folder(title, start);
}

}  // namespace tamsel
