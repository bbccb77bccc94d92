#include <unistd.h>

#include <stdexcept>

#include "fixture.h"
#include "support/fs.h"

namespace ziptest {

using tamsel::test::make_folder;

void make_link_levels(const std::string& root, int depth) {
  make_folder(root);
  std::string level = root;
  for (int i = 1; i <= depth; ++i) {
    const std::string next = root + "-level" + std::to_string(i);
    make_folder(next);
    for (const char* link : {"/a", "/b"}) {
      if (symlink(next.c_str(), (level + link).c_str()) != 0) throw std::runtime_error("symlink " + level);
    }
    level = next;
  }
  if (!tamsel::test::write_file(level + "/leaf.txt", "the bottom")) throw std::runtime_error("write " + level);
}

}  // namespace ziptest
