/*
 * Starts other programs with fork and execvp and hands them their argument vector directly.
 * run_program sends the child's stdout and stderr into one pipe, reads it to the end and then
 * reaps the child. start_program only forks and returns the child. Both children go through
 * exec_program, which ends the child with the test program and points its output at the given
 * descriptors.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>

#include "base/handles_posix.h"
#include "support/process.h"

namespace tamsel::test {

namespace {

// The child's side: runs in the forked copy and never returns.
[[noreturn]] void exec_program(const std::vector<Text>& argv, int out, int err) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // it ends with the test program
  if (out >= 0) dup2(out, STDOUT_FILENO);
  if (err >= 0) dup2(err, STDERR_FILENO);
  std::vector<char*> args;
  for (const Text& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached only when execvp fails, so 127 is the status the caller sees for a program that could
  // not be started.
  _exit(127);
}

int wait_for(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

Ran run_program(const std::vector<Text>& argv, bool keep_stdout) {
  Ran ran;
  int ends[2];
  // Both ends close on exec, so only the dup2 copies on stdout and stderr reach the program.
  if (pipe2(ends, O_CLOEXEC) != 0) return ran;
  unique_fd reading(ends[0]);
  unique_fd writing(ends[1]);
  const pid_t child = fork();
  if (child < 0) return ran;
  if (child == 0) {
    const int null = keep_stdout ? -1 : open("/dev/null", O_WRONLY);
    exec_program(argv, keep_stdout ? writing.get() : null, writing.get());
  }
  // The parent must drop its write end, or read would never return 0 after the child exits.
  writing.reset();
  char buffer[65536];
  ssize_t n;
  while ((n = read(reading.get(), buffer, sizeof buffer)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    ran.output.append(buffer, static_cast<std::size_t>(n));
    // The end of a long report is what tells the outcome.
    if (ran.output.size() > (4u << 20)) ran.output.erase(0, ran.output.size() - (1u << 20));
  }
  ran.status = wait_for(child);
  return ran;
}

pid_t start_program(const std::vector<Text>& argv, bool quiet) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = quiet ? open("/dev/null", O_WRONLY) : -1;
    exec_program(argv, null, null);
  }
  return child;
}

}  // namespace tamsel::test
