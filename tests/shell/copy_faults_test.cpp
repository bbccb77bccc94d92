// The Linux plain copy under faults of real file systems: a full disk, an
// error when reading a source or closing a copied file, a power cut right
// after success (on the tests' own FUSE file system, where every entry is
// flushed on its own, and on ext4, where one syncfs() flushes the tree),
// file systems without RENAME_NOREPLACE, and a kill in the middle.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>
#include <utility>

#include "shell/shell.h"
#include "support/fs.h"
#include "support/mounts.h"
#include "support/process.h"

using tamsel::Text;
using tamsel::test::Ext4Loop;
using tamsel::test::FaultFs;
using tamsel::test::list_folder;
using tamsel::test::make_folder;
using tamsel::test::read_file;
using tamsel::test::start_program;
using tamsel::test::TempFolder;
using tamsel::test::Tmpfs;
using tamsel::test::write_file;

namespace {

// Each entry below root: "D" for a folder, "L target" for a link, else
// "F content".
std::map<Text, Text> describe(const Text& root, const Text& rel = Text()) {
  std::map<Text, Text> tree;
  const Text folder = rel.empty() ? root : root + "/" + rel;
  for (const Text& name : list_folder(folder)) {
    const Text child = rel.empty() ? name : rel + "/" + name;
    const Text path = root + "/" + child;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      tree[child] = "D";
      for (const auto& [k, v] : describe(root, child)) tree[k] = v;
    } else if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = readlink(path.c_str(), target, sizeof target);
      tree[child] = "L " + Text(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    } else {
      tree[child] = "F " + read_file(path).value_or("<unreadable>");
    }
  }
  return tree;
}

void make_tree(const Text& root) {
  make_folder(root);
  write_file(root + "/a.txt", Text(3000, 'a'));
  make_folder(root + "/sub");
  make_folder(root + "/sub/deeper");
  write_file(root + "/sub/deeper/b.bin", Text(300000, 'b'));
  make_folder(root + "/empty");
  ASSERT_EQ(symlink("a.txt", (root + "/link-to-a").c_str()), 0);
}

// After a failed copy: nothing at the target, nothing temporary beside it.
void expect_nothing_left(const Text& folder) { EXPECT_EQ(list_folder(folder), std::vector<Text>{}); }

TEST(CopyFaults, AFullDiskFailsTheCopyAndLeavesNothing) {
  Tmpfs disk(1 << 20);
  REQUIRE_MOUNTED(disk);
  TempFolder tmp;
  make_tree(tmp / "tree");
  write_file(tmp / "tree/sub/large.bin", Text(2 << 20, 'l'));
  EXPECT_FALSE(tamsel::shell_copy(disk / "tree", tmp / "tree"));
  EXPECT_FALSE(tamsel::shell_copy(disk / "large.bin", tmp / "tree/sub/large.bin"));
  expect_nothing_left(disk.path());
}

TEST(CopyFaults, AnErrorWhenClosingACopiedFileFailsTheCopy) {
  TempFolder tmp;
  make_tree(tmp / "tree");
  for (const char* fault : {"--close-error=*b.bin*", "--fsync-error=*b.bin*"}) {
    SCOPED_TRACE(fault);
    FaultFs share({fault});
    REQUIRE_MOUNTED(share);
    EXPECT_FALSE(tamsel::shell_copy(share / "tree", tmp / "tree"));
    EXPECT_FALSE(tamsel::shell_copy(share / "b.bin", tmp / "tree/sub/deeper/b.bin"));
    expect_nothing_left(share.path());
  }
}

TEST(CopyFaults, AReadErrorInASourceFailsTheCopy) {
  FaultFs share({"--read-error=b.bin@100000"});
  REQUIRE_MOUNTED(share);
  make_tree(share / "tree");
  TempFolder tmp;
  EXPECT_FALSE(tamsel::shell_copy(tmp / "tree", share / "tree"));
  EXPECT_FALSE(tamsel::shell_copy(tmp / "b.bin", share / "tree/sub/deeper/b.bin"));
  expect_nothing_left(tmp.path());
}

// A file that changes while it is copied is copied again: the copy holds one
// whole version of it, never a mix; one that is still changing after three
// reads fails the copy, which leaves nothing.
TEST(CopyFaults, AFileThatChangesWhileCopiedIsCopiedAgainOrFailsTheCopy) {
  const struct {
    const char* fault;
    bool copied;
    char content;
  } cases[] = {
      {"--rewritten=doc.txt@1", true, 'A'},
      {"--rewritten=doc.txt@2", true, 'B'},
      {"--rewritten=doc.txt@3", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    FaultFs share({c.fault});
    REQUIRE_MOUNTED(share);
    ASSERT_TRUE(make_folder(share / "docs"));
    ASSERT_TRUE(write_file(share / "docs/doc.txt", Text(3 << 20, 'o')));
    TempFolder tmp;
    EXPECT_EQ(tamsel::shell_copy(tmp / "docs", share / "docs"), c.copied);
    if (!c.copied) {
      expect_nothing_left(tmp.path());
      continue;
    }
    EXPECT_EQ(read_file(tmp / "docs/doc.txt"), Text(3 << 20, c.content));
  }
}

// Real writers on a real disk, acting while the copy reads (after its first
// block): an editor that truncates and writes the file anew, and one that
// saves by renaming a new file over it. The first copy is read again and
// holds the new text; the second keeps the version it opened, whole.
TEST(CopyFaults, RealWritersInTheMiddleOfTheCopy) {
  struct Writer final : tamsel::Progress {
    explicit Writer(std::function<void()> act) : act_(std::move(act)) {}
    bool update(const tamsel::ProgressState& state) override {
      if (state.done.bytes > 0 && act_) std::exchange(act_, nullptr)();
      return true;
    }
    std::function<void()> act_;
  };
  TempFolder tmp;
  const Text doc = tmp / "doc.txt";
  const Text old_text(4 << 20, 'o'), new_text(3 << 20, 'n');

  ASSERT_TRUE(write_file(doc, old_text));
  Writer in_place([&] { ASSERT_TRUE(write_file(doc, new_text)); });
  ASSERT_TRUE(tamsel::copy_to_new(tmp / "in-place.txt", doc, &in_place));
  EXPECT_EQ(read_file(tmp / "in-place.txt"), new_text);

  ASSERT_TRUE(write_file(doc, old_text));
  Writer renamed([&] {
    ASSERT_TRUE(write_file(tmp / ".doc.txt.new", new_text));
    ASSERT_EQ(rename((tmp / ".doc.txt.new").c_str(), doc.c_str()), 0);
  });
  ASSERT_TRUE(tamsel::copy_to_new(tmp / "renamed.txt", doc, &renamed));
  EXPECT_EQ(read_file(tmp / "renamed.txt"), old_text);
}

TEST(CopyFaults, ACopySurvivesAPowerCutRightAfterSuccess) {
  TempFolder tmp;
  make_tree(tmp / "tree");
  const std::map<Text, Text> tree = describe(tmp / "tree");
  ASSERT_EQ(tree.size(), 6u);
  {
    FaultFs share;
    REQUIRE_MOUNTED(share);
    make_folder(share / "backups");
    ASSERT_TRUE(share.command("commit"));
    ASSERT_TRUE(tamsel::shell_copy(share / "backups/tree", tmp / "tree"));
    ASSERT_TRUE(tamsel::shell_copy(share / "backups/a.txt", tmp / "tree/a.txt"));
    ASSERT_TRUE(share.command("powercut"));
    EXPECT_EQ(list_folder(share / "backups"), (std::vector<Text>{"a.txt", "tree"}));
    EXPECT_EQ(describe(share / "backups/tree"), tree);
    EXPECT_EQ(read_file(share / "backups/a.txt"), Text(3000, 'a'));
  }
  Ext4Loop disk(64 << 20);
  REQUIRE_MOUNTED(disk);
  ASSERT_TRUE(tamsel::shell_copy(disk / "tree", tmp / "tree"));
  ASSERT_TRUE(tamsel::shell_copy(disk / "a.txt", tmp / "tree/a.txt"));
  std::unique_ptr<tamsel::test::Mount> after = disk.after_power_cut();
  REQUIRE_MOUNTED(*after);
  EXPECT_EQ(describe(*after / "tree"), tree);
  EXPECT_EQ(read_file(*after / "a.txt"), Text(3000, 'a'));
}

TEST(CopyFaults, WithoutRenameNoreplaceNothingIsReplacedEither) {
  TempFolder tmp;
  make_tree(tmp / "tree");
  for (const std::vector<Text>& faults :
       {std::vector<Text>{"--no-rename-noreplace"}, std::vector<Text>{"--no-rename-noreplace", "--no-link"}}) {
    SCOPED_TRACE(faults.size());
    FaultFs share(faults);
    REQUIRE_MOUNTED(share);
    ASSERT_TRUE(tamsel::shell_copy(share / "tree", tmp / "tree"));
    ASSERT_TRUE(tamsel::shell_copy(share / "a.txt", tmp / "tree/a.txt"));
    EXPECT_EQ(describe(share / "tree"), describe(tmp / "tree"));
    make_folder(share / "taken");
    write_file(share / "taken/theirs.txt", "another program's backup");
    write_file(share / "taken.txt", "another program's file");
    EXPECT_FALSE(tamsel::shell_copy(share / "taken", tmp / "tree"));
    EXPECT_FALSE(tamsel::shell_copy(share / "taken.txt", tmp / "tree/a.txt"));
    EXPECT_EQ(list_folder(share / "taken"), std::vector<Text>{"theirs.txt"});
    EXPECT_EQ(read_file(share / "taken.txt"), Text("another program's file"));
    EXPECT_EQ(list_folder(share.path()), (std::vector<Text>{"a.txt", "taken", "taken.txt", "tree"}));
  }
}

// Killed in the middle, the copy leaves its hidden temporary copy, never a
// truncated copy under the backup's name.
TEST(CopyFaults, AKillInTheMiddleLeavesNoCopyUnderItsName) {
  FaultFs share({"--slow=big.bin@40"});
  REQUIRE_MOUNTED(share);
  write_file(share / "big.bin", Text(8 << 20, 'z'));
  TempFolder tmp;
  const char* tool = std::getenv("TAMSEL_COPY_TOOL");
  ASSERT_NE(tool, nullptr);
  for (const Text& source : {share / "big.bin", share.path()}) {
    SCOPED_TRACE(source);
    const Text target = tmp / "copy";
    const pid_t copier = start_program({tool, source, target}, false);
    bool copying = false;
    const Text partial = tmp / (".copy.partial-" + std::to_string(copier));
    for (int i = 0; i < 1000 && !copying; ++i) {
      struct stat st;
      const Text file = source == share.path() ? partial + "/big.bin" : partial;
      copying = stat(file.c_str(), &st) == 0 && st.st_size > 0;
      if (!copying) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(copier, SIGKILL);
    int status = 0;
    waitpid(copier, &status, 0);
    ASSERT_TRUE(copying);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(tamsel::test::exists(target));
    EXPECT_TRUE(tamsel::test::exists(partial));
    tamsel::test::remove_tree(partial);
  }
}

}  // namespace
