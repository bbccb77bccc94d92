// tamsel-zip [--progress] [--threads N] SOURCE ARCHIVE: writes one archive
// the way the program backs up and prints its result (1, 0 or -1);
// --progress prints the percentage of entries after each entry.
// --threads sets how many threads compress (the program uses one per core);
// the archive's bytes are the same for every number.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backup/staged_write.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: tamsel-zip [--progress] [--threads N] SOURCE ARCHIVE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool progress = false;
  tamsel::WriteControl control;
  int first = 1;
  for (; first < argc; ++first) {
    if (std::strcmp(argv[first], "--progress") == 0) {
      progress = true;
    } else if (std::strcmp(argv[first], "--threads") == 0 && first + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++first], &end, 10);
      if (*end != 0 || n < 1 || n > 256) return usage();
      control.threads = static_cast<unsigned>(n);
    } else {
      break;
    }
  }
  if (argc - first != 2) return usage();
  if (progress) {
    control.observer = [](int percent) {
      std::printf("%d\n", percent);
      return 1;
    };
  }
  using tamsel::WriteResult;
  const WriteResult written =
      tamsel::write_staged(argv[first], tamsel::Compression::Archive, tamsel::only_name(argv[first + 1]), control);
  const int result = written == WriteResult::written ? 1 : written == WriteResult::failed ? 0 : -1;
  std::printf("%d\n", result);
  std::fflush(stdout);
  return result == 1 ? 0 : result == 0 ? 1 : 2;
}
