#include <windows.h>

#include "base/program_folder.h"

namespace tamsel {

namespace {
// The program may lie beyond MAX_PATH (the program is long-path aware): the
// buffer grows until the whole path fits, up to the longest path Windows has.
Text module_path() {
  for (DWORD size = MAX_PATH;; size *= 2) {
    Text buffer(size, '\0');
    const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), size);
    if (n == 0) return Text();
    if (n < size) return buffer.substr(0, n);
    if (size >= 65536) return Text();
  }
}
}  // namespace

Text program_folder() {
  const Text path = module_path();
  return take_middle(path, 1, last_position(path, "\\") - 1);
}

Text executable_name() {
  const Text path = module_path();
  return take_right(path, static_cast<int>(path.size()) - last_position(path, "\\"));
}

}  // namespace tamsel
