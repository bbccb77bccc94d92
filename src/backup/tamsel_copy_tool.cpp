// tamsel-copy SOURCE TARGET: makes the plain copy of a file or folder tree
// the way the program backs it up (without a progress window) and prints 1
// or 0. Nothing at TARGET is ever replaced.
#include <cstdio>

#include "backup/staged_write.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tamsel-copy SOURCE TARGET\n");
    return 2;
  }
  tamsel::WriteControl control;
  const bool copied = tamsel::write_staged(argv[1], tamsel::Compression::PlainCopy, tamsel::only_name(argv[2]),
                                           control) == tamsel::WriteResult::written;
  std::printf("%d\n", copied ? 1 : 0);
  std::fflush(stdout);
  return copied ? 0 : 1;
}
