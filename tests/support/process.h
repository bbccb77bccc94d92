#pragma once
// Starting another program from a Linux test: the argument vector goes to
// the program as it is, never through a shell.
#include <sys/types.h>

#include <vector>

#include "base/text.h"

namespace tamsel::test {

struct Ran {
  int status = -1;  // the exit status, -1 when it did not exit by itself
  Text output;      // stdout and stderr
};

// Runs the program and waits for it; stdout is dropped when keep_stdout is
// false.
Ran run_program(const std::vector<Text>& argv, bool keep_stdout = true);

// Starts the program without waiting; it is killed when the test program
// ends. Its output (stdout and stderr) is dropped when quiet. Returns the child, or -1.
pid_t start_program(const std::vector<Text>& argv, bool quiet);

}  // namespace tamsel::test
