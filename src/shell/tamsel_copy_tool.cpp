// tamsel-copy SOURCE TARGET: copies a file or folder tree with the program's
// plain copy (shell_copy, without a progress window) and prints 1 or 0.
#include <cstdio>

#include "shell/shell.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tamsel-copy SOURCE TARGET\n");
    return 2;
  }
  const bool copied = tamsel::shell_copy(argv[2], argv[1]);
  std::printf("%d\n", copied ? 1 : 0);
  std::fflush(stdout);
  return copied ? 0 : 1;
}
