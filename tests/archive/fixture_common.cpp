/*
 * Writes the folder of 5000 small files, each holding "small" under a 54-character name, and
 * throws at the first file that cannot be written.
 */
#include <stdexcept>

#include "fixture.h"
#include "support/fs.h"

namespace ziptest {

using tamsel::join_path;
using tamsel::test::write_file;

void make_many_small_files(const std::string& root) {
  tamsel::test::make_folder(root);
  const std::string padding(48, 'n');
  for (int i = 0; i < 5000; ++i) {
    const std::string path = join_path(root, padding + "-" + std::to_string(10000 + i));
    if (!write_file(path, "small")) throw std::runtime_error("write " + path);
  }
}

}  // namespace ziptest
