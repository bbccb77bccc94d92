/*
 * Lays out the POSIX-only archive fixtures: reproducible byte patterns, the mixed tree that
 * build_fixture writes, and a chain of symlinked levels. must and must_folder turn a false result
 * from the support helpers into an exception, so the first step that fails stops the test. Each
 * file of the tree draws on pattern with its own seed, so its bytes are the same on every run.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "fixture.h"
#include "support/fs.h"

namespace ziptest {

using tamsel::test::make_folder;
using tamsel::test::write_file;

namespace {

void must(bool done) {
  if (!done) throw std::runtime_error("the fixture tree cannot be laid out");
}

void must_folder(const std::string& path) { must(make_folder(path)); }

}  // namespace

std::string pattern(std::size_t n, std::uint32_t seed, bool compressible) {
  std::string s(n, '\0');
  // A 32-bit xorshift; the low bit is forced on because a zero state would stay zero and give a
  // constant string.
  std::uint32_t x = seed | 1;
  for (std::size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The literal holds ten characters besides its NUL, so x % 10 picks one of them; otherwise the
    // low byte of the state is used as is.
    s[i] = compressible ? "abcdefgh \n"[x % 10] : static_cast<char>(x);
  }
  return s;
}

void build_fixture(const std::string& root) {
  must_folder(root);
  must(write_file(root + "/readme.txt", pattern(5000, 1, true)));
  must(write_file(root + "/empty.txt", ""));
  must(write_file(root + "/noise.bin", pattern(300000, 2, false)));
  must(write_file(root + "/exact16k.dat", pattern(16384, 3, false)));
  must(write_file(root + "/over16k.dat", pattern(16385, 4, false)));
  must(write_file(root + "/big.txt", pattern(700000, 5, true)));
  must(write_file(root + "/packed.ZIP", pattern(20000, 6, false)));
  must(write_file(root + "/archive.Tar.Gz", pattern(1000, 7, true)));
  must(write_file(root + "/.hidden", "dot file"));
  must(write_file(root + "/locked.txt", "read only"));
  // The mode changes only after the write, as a 0444 file could not be opened for writing.
  chmod((root + "/locked.txt").c_str(), 0444);
  must_folder(root + "/报告");
  must(write_file(root + "/报告/年度总结.txt", pattern(3000, 8, true)));
  must_folder(root + "/nested");
  must_folder(root + "/nested/deeper");
  must_folder(root + "/nested/deeper/deepest");
  must(write_file(root + "/nested/deeper/deepest/leaf.c", pattern(2000, 9, true)));
  must(write_file(root + "/nested/a.z", "stored"));
  must_folder(root + "/nested/empty");
  must_folder(root + "/empty-folder");
  must_folder(root + "/lib.old");
  must(write_file(root + "/lib.old/readme", pattern(100, 10, true)));
  // Stored data of several blocks; a name that is not UTF-8.
  must(write_file(root + "/movie.zip", pattern(300000, 11, false)));
  must(write_file(root + "/latin-\xE9t\xE9.txt", pattern(600, 12, true)));
}

// Levels are siblings of root named root-level1 and so on, not nested folders; for depth 2, root/a
// and root/b lead to root-level1, whose a and b lead to root-level2 holding leaf.txt, giving four
// paths to it.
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
