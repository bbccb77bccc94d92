// Shell services on Linux: POSIX file operations, the desktop's default
// handler for opening, freedesktop launchers for shortcuts.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "base/fs_posix.h"
#include "base/handles_posix.h"
#include "base/staging.h"
#include "shell/desktop_entry.h"
#include "shell/shell.h"
#include "shell/shell_launch.h"
#include "shell/xdg_dirs.h"

namespace tamsel {

bool is_folder(const Text& path) {
  struct stat st;
  return is_usable_path(path) && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A new folder's entry goes to stable storage at once: a backup inside it
// is only as durable as the folder that holds it.
bool create_folder(const Text& path) {
  if (!is_usable_path(path) || mkdir(path.c_str(), 0777) != 0) return false;
  flush_folder(parent_folder(path));
  return true;
}

namespace {
void close_descriptors_from(int first) {
  if (close_range(static_cast<unsigned>(first), ~0U, 0) == 0) return;
  const long limit = sysconf(_SC_OPEN_MAX);
  for (long fd = first; fd < (limit > 0 ? limit : 1024); ++fd) close(static_cast<int>(fd));
}

// Starts the program detached (its own session, reaped at once by the
// intermediate child), so the window never waits for it. It gets /dev/null
// for its standard streams and none of the program's other descriptors: a
// file manager or browser may live long after the program has ended.
void start_detached(const std::vector<Text>& argv) {
  std::vector<char*> args;
  for (const Text& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    setsid();
    pid_t grandchild = fork();
    if (grandchild == 0) {
      int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        if (devnull > STDERR_FILENO) close(devnull);
      }
      close_descriptors_from(STDERR_FILENO + 1);
      execvp(args[0], args.data());
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}
}  // namespace

void open_on_desktop(const Text& target) { start_detached({"xdg-open", target}); }

Text desktop_path() {
  Text desktop = xdg_desktop_folder();
  if (desktop.empty()) return Text();
  if (desktop.back() != '/') desktop += '/';
  return desktop;
}

// The launcher is written under a temporary name beside the link and then
// renamed into place: a half-written launcher never shows, and a file or
// link already at the link path is replaced, never written through.
bool create_shortcut(const Text& link, const Text& target) {
  Text path = link;
  if (path.find('.') == Text::npos) path += ".desktop";
  if (!is_usable_path(path) || !is_usable_path(target)) return false;
  const std::size_t slash = path.rfind('/');
  const Text folder = slash == Text::npos ? Text() : path.substr(0, slash + 1);
  const Text name = slash == Text::npos ? path : path.substr(slash + 1);
  Text temp = folder + "." + name + ".XXXXXX";
  unique_fd fd(mkostemp(temp.data(), O_CLOEXEC));
  if (!fd) return false;
  const Text content = desktop_entry_for(target);
  bool ok = write_all(fd.get(), content.data(), content.size());
  ok = fchmod(fd.get(), 0755) == 0 && ok;
  ok = fd.close() && ok;
  ok = ok && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

// The folder picker is the front end's (its toolkit's dialog).
Text pick_folder(const Text&, const Text&) { return Text(); }

}  // namespace tamsel
