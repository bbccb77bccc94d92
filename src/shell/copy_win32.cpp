// The copy behind shell_copy on Windows: the shell's own copy with its
// progress dialog and its questions, while the program's windows are disabled.
#include <windows.h>
#include <shellapi.h>

#include "backup/staging.h"
#include "shell/modal_guard_win32.h"
#include "shell/shell.h"

namespace tamsel {

namespace {

// The shell reads a list of paths, each ended by a NUL, the list by another.
Text path_list(const Text& path) {
  Text list = path;
  list.append(2, '\0');
  return list;
}

}  // namespace

bool copy_to_new(const Text& target, const Text& source) {
  // A NUL inside a path would turn it into a list of several; an empty
  // target would make the shell copy into the working folder.
  if (!is_usable_path(source) || !is_usable_path(target)) return false;
  const Text from = path_list(source);
  const Text to = path_list(target);

  SHFILEOPSTRUCTA op = {};
  op.hwnd = nullptr;
  op.wFunc = FO_COPY;
  op.pFrom = from.c_str();
  op.pTo = to.c_str();
  op.fFlags = 0;
  op.fAnyOperationsAborted = FALSE;
  op.hNameMappings = nullptr;
  op.lpszProgressTitle = nullptr;

  int result;
  {
    ModalGuard guard;
    result = SHFileOperationA(&op);
  }
  if (result == 0 && op.fAnyOperationsAborted == FALSE) return true;
  // The target was a new name: whatever is there now, the copy made.
  remove_entry(target);
  return false;
}

}  // namespace tamsel
