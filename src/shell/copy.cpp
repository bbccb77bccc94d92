// shell_copy: the copy is made under a temporary name beside the target and
// takes the target's name only when it is complete, never replacing anything.
#include "base/staging.h"
#include "shell/shell.h"

namespace tamsel {

bool shell_copy(const Text& target_path, const Text& source, Progress* progress) {
  // A trailing separator is accepted; the target is the path without it.
  Text target = target_path;
  while (target.size() > 1 && ends_in_separator(target)) target.pop_back();
  if (!is_usable_path(source) || !is_usable_path(target) || entry_exists(target)) return false;
  StagedBackup staged(target);
  if (staged.path().empty() || !copy_to_new(staged.path(), source, progress)) return false;
  return !staged.publish(target).empty();
}

}  // namespace tamsel
