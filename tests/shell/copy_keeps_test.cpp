// What the Linux plain copy keeps on real file systems, as `cp -a` keeps it:
// on btrfs and XFS the copy shares the source's blocks (a clone, no data
// written), holes of sparse files stay holes, and names of one file inside
// the copied tree stay names of one file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/shell.h"
#include "support/fs.h"
#include "support/mounts.h"
#include "support/process.h"

using tamsel::Text;
using namespace tamsel::test;

namespace {

Text noise(std::size_t size, std::uint32_t seed) {
  Text bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
  return bytes;
}

struct stat stat_of(const Text& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st;
}

// On btrfs and XFS a copy is a clone: filefrag reports every extent of it
// shared with the source.
TEST(CopyKeeps, ACopyOnBtrfsOrXfsSharesTheSourcesBlocks) {
  for (const char* type : {"btrfs", "xfs"}) {
    SCOPED_TRACE(type);
    LoopDisk disk(type, std::size_t{320} << 20);
    REQUIRE_MOUNTED(disk);
    ASSERT_TRUE(make_folder(disk / "tree"));
    const Text data = noise(std::size_t{8} << 20, 7);
    ASSERT_TRUE(write_file(disk / "tree/big.bin", data));
    ASSERT_TRUE(tamsel::shell_copy(disk / "copy", disk / "tree"));
    ASSERT_TRUE(tamsel::shell_copy(disk / "big-copy.bin", disk / "tree/big.bin"));
    for (const Text& copy : {disk / "copy/big.bin", disk / "big-copy.bin"}) {
      EXPECT_TRUE(read_file(copy) == data);
      const Ran extents = run_program({"filefrag", "-v", copy});
      ASSERT_EQ(extents.status, 0) << extents.output;
      EXPECT_NE(extents.output.find("shared"), Text::npos) << extents.output;
    }
  }
}

// A sparse file (a disk image, a database) is copied with its holes: the
// copy takes no more space than the source, whatever the file system.
TEST(CopyKeeps, HolesOfSparseFilesStayHoles) {
  Tmpfs tmpfs(std::size_t{64} << 20);
  REQUIRE_MOUNTED(tmpfs);
  LoopDisk ext4("ext4", std::size_t{64} << 20);
  REQUIRE_MOUNTED(ext4);
  for (const Mount* disk : {static_cast<const Mount*>(&tmpfs), static_cast<const Mount*>(&ext4)}) {
    SCOPED_TRACE(disk->path());
    const Text image = *disk / "vm.img";
    const Text head = noise(4096, 1), middle = noise(4096, 2);
    ASSERT_TRUE(write_file(image, head));
    {
      // 1 GiB in all, three blocks of data: at the start, in the middle, none at the end.
      FILE* f = std::fopen(image.c_str(), "r+");
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(fseeko(f, off_t{512} << 20, SEEK_SET), 0);
      ASSERT_EQ(std::fwrite(middle.data(), 1, middle.size(), f), middle.size());
      ASSERT_EQ(std::fclose(f), 0);
      ASSERT_EQ(truncate(image.c_str(), off_t{1} << 30), 0);
    }
    ASSERT_TRUE(tamsel::shell_copy(*disk / "vm-copy.img", image));
    const struct stat source = stat_of(image), copy = stat_of(*disk / "vm-copy.img");
    EXPECT_EQ(copy.st_size, source.st_size);
    EXPECT_LE(copy.st_blocks, source.st_blocks);
    FILE* f = std::fopen((*disk / "vm-copy.img").c_str(), "r");
    ASSERT_NE(f, nullptr);
    Text got(4096, '\0');
    ASSERT_EQ(std::fread(got.data(), 1, got.size(), f), got.size());
    EXPECT_TRUE(got == head);
    ASSERT_EQ(fseeko(f, off_t{512} << 20, SEEK_SET), 0);
    ASSERT_EQ(std::fread(got.data(), 1, got.size(), f), got.size());
    EXPECT_TRUE(got == middle);
    std::fclose(f);
  }
}

// Hard links inside the copied tree stay hard links in the copy; a name
// whose other names lie outside the tree is a file of its own.
TEST(CopyKeeps, HardLinksInsideTheTreeStayLinks) {
  TempFolder tmp;
  const Text tree = tmp / "tree";
  ASSERT_TRUE(make_folder(tree));
  ASSERT_TRUE(make_folder(tree + "/sub"));
  ASSERT_TRUE(write_file(tree + "/a.txt", "shared text"));
  ASSERT_EQ(link((tree + "/a.txt").c_str(), (tree + "/b.txt").c_str()), 0);
  ASSERT_EQ(link((tree + "/a.txt").c_str(), (tree + "/sub/c.txt").c_str()), 0);
  ASSERT_TRUE(write_file(tree + "/own.txt", "own"));
  ASSERT_EQ(link((tree + "/own.txt").c_str(), (tmp / "outside.txt").c_str()), 0);
  ASSERT_TRUE(tamsel::shell_copy(tmp / "copy", tree));
  const struct stat a = stat_of(tmp / "copy/a.txt"), b = stat_of(tmp / "copy/b.txt"),
                    c = stat_of(tmp / "copy/sub/c.txt"), own = stat_of(tmp / "copy/own.txt");
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_EQ(a.st_ino, c.st_ino);
  EXPECT_EQ(a.st_nlink, 3u);
  EXPECT_EQ(own.st_nlink, 1u);
  EXPECT_NE(a.st_ino, stat_of(tree + "/a.txt").st_ino);
  EXPECT_EQ(read_file(tmp / "copy/sub/c.txt"), Text("shared text"));
}

}  // namespace
