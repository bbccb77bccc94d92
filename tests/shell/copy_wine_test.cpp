// The Windows build's plain copy (the shell's copy, through tamsel-copy.exe)
// under Wine onto the tests' own file system, which can fail the flushing of
// chosen files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "support/fs.h"
#include "support/mounts.h"
#include "support/process.h"

using namespace tamsel::test;
using tamsel::Text;

namespace {

// The Wine path of a Linux path (drive Z: is the Linux root).
Text wine_path(const Text& path) {
  Text out = "Z:";
  for (char c : path) out += c == '/' ? '\\' : c;
  return out;
}

// Every copied file is flushed before the copy counts as done: where the
// file system reports that a file cannot be put on stable storage, the copy
// fails and leaves nothing; otherwise the copy is whole.
TEST(CopyWine, EveryCopiedFileIsFlushed) {
  const char* bin = std::getenv("TAMSEL_WINDOWS_BIN");
  const char* wine_run = std::getenv("TAMSEL_WINE_RUN");
  ASSERT_TRUE(bin && wine_run);
  const Text exe = Text(bin) + "/tamsel-copy.exe";
  ASSERT_EQ(access(exe.c_str(), X_OK), 0) << "no Windows tool at " << exe << ": build the Windows trees first";
  TempFolder tmp;
  const Text tree = tmp / "tree";
  ASSERT_TRUE(make_folder(tree));
  ASSERT_TRUE(write_file(tree + "/a.txt", Text(3000, 'a')));
  ASSERT_TRUE(make_folder(tree + "/sub"));
  ASSERT_TRUE(write_file(tree + "/sub/b.bin", Text(300000, 'b')));
  ASSERT_TRUE(make_folder(tree + "/empty"));
  ASSERT_TRUE(write_file(tree + "/ro.txt", "read-only"));
  ASSERT_TRUE(set_read_only(tree + "/ro.txt"));

  const struct {
    const char* fault;  // fsync() of these files fails on the destination
    bool copied;
  } cases[] = {{"--fsync-error=none", true}, {"--fsync-error=b.bin", false}, {"--fsync-error=ro.txt", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    FaultFs share({c.fault});
    REQUIRE_MOUNTED(share);
    // Wine's server opens the files for its programs: one started outside
    // this test's mount namespace could not see the mount, so it is ended.
    run_program({"env", "WINEPREFIX=" + Text(bin) + "/../wineprefix", "wineserver", "-k"});
    ASSERT_TRUE(make_folder(share / "backups"));
    const Ran ran = run_program({wine_run, exe, wine_path(tree), wine_path(share / "backups/tree")});
    EXPECT_EQ(ran.status, c.copied ? 0 : 1) << ran.output;
    if (!c.copied) {
      EXPECT_EQ(list_folder(share / "backups"), std::vector<Text>{});
      continue;
    }
    EXPECT_EQ(list_folder(share / "backups/tree"), (std::vector<Text>{"a.txt", "empty", "ro.txt", "sub"}));
    EXPECT_TRUE(read_file(share / "backups/tree/sub/b.bin") == Text(300000, 'b'));
    EXPECT_TRUE(read_file(share / "backups/tree/ro.txt") == Text("read-only"));
  }
}

}  // namespace
