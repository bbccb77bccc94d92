// The archive writer under faults of real file systems: a full disk, errors
// when reading a source or closing the archive, files that change while they
// are read, a power cut right after success, file systems without
// RENAME_NOREPLACE or hard links, and a kill in the middle. A reported
// success is a whole archive that survives; a failure leaves nothing.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "archive/zip_compress.h"
#include "support/mounts.h"
#include "support/process.h"
#include "support/zip_readers.h"
#include "zip_test_support.h"

using namespace ziptest;
using namespace tamsel::test;
using tamsel::zip_compress;
using tamsel::test::Ext4Loop;
using tamsel::test::FaultFs;
using tamsel::test::Tmpfs;

namespace {

const char kPartial[] = "*.partial-*";

// A small tree: files in the root and below, an empty folder.
void make_tree(const std::string& root) {
  make_folder(root);
  ASSERT_TRUE(write_file(root + "/a.txt", std::string(3000, 'a')));
  ASSERT_TRUE(write_file(root + "/b.bin", std::string(70000, 'b')));
  make_folder(root + "/sub");
  ASSERT_TRUE(write_file(root + "/sub/c.txt", "c"));
  make_folder(root + "/sub/empty");
}

void expect_tree_archive(const std::string& archive) {
  Archive a = checked_archive(archive);
  std::vector<std::string> names = names_of(a);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.bin", "sub/", "sub/c.txt", "sub/empty/"}));
  const Member* b = find_member(a, "b.bin");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->content, std::string(70000, 'b'));
}

TEST(ZipFaults, FullDiskAtTheCentralDirectoryFailsAndLeavesNothing) {
  Tmpfs disk(1 << 20);
  REQUIRE_MOUNTED(disk);
  TempFolder tmp;
  const std::string root = tmp / "many";
  make_many_small_files(root);
  EXPECT_EQ(zip_compress(root, disk / "many.zip"), 0);
  expect_nothing_left(disk.path(), disk / "many.zip");

  const char* tool = std::getenv("TAMSEL_ZIP_TOOL");
  ASSERT_NE(tool, nullptr);
  Ran ran = run_program({tool, root, disk / "many.zip"});
  EXPECT_EQ(ran.output, "0\n");
  EXPECT_EQ(ran.status, 1);
  expect_nothing_left(disk.path(), disk / "many.zip");
}

TEST(ZipFaults, AnErrorWhenClosingOrFlushingTheArchiveFailsIt) {
  TempFolder tmp;
  make_tree(tmp / "tree");
  for (const char* fault : {"--close-error=", "--fsync-error="}) {
    SCOPED_TRACE(fault);
    FaultFs share({fault + std::string(kPartial)});
    REQUIRE_MOUNTED(share);
    EXPECT_EQ(zip_compress(tmp / "tree", share / "tree.zip"), 0);
    EXPECT_EQ(zip_compress(tmp / "tree/a.txt", share / "a.zip"), 0);
    EXPECT_TRUE(list_folder(share.path()).empty());
  }
}

TEST(ZipFaults, AReadErrorInASourceFailsTheArchive) {
  FaultFs share({"--read-error=big.bin@100000"});
  REQUIRE_MOUNTED(share);
  make_folder(share / "docs");
  ASSERT_TRUE(write_file(share / "docs/a.txt", "alpha"));
  ASSERT_TRUE(write_file(share / "docs/big.bin", std::string(300000, 'x')));
  TempFolder tmp;
  EXPECT_EQ(zip_compress(share / "docs", tmp / "docs.zip"), 0);
  EXPECT_EQ(zip_compress(share / "docs/big.bin", tmp / "big.zip"), 0);
  EXPECT_TRUE(list_folder(tmp.path()).empty());
}

// A file that changes while it is read is read again: its entry holds one
// whole version of it, never the start of one and the rest of another. One
// that is still changing after three reads fails the archive.
TEST(ZipFaults, AFileThatChangesWhileReadIsReadAgainOrFailsTheArchive) {
  const struct {
    const char* fault;
    int result;
    char content;  // every byte of the entry; 0 for no archive
  } cases[] = {
      {"--rewritten=doc.txt@1", 1, 'A'},
      {"--rewritten=doc.txt@2", 1, 'B'},
      {"--rewritten=doc.txt@3", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    FaultFs share({c.fault});
    REQUIRE_MOUNTED(share);
    // Larger than a read, so that a rewrite lands between two reads of it.
    ASSERT_TRUE(write_file(share / "doc.txt", std::string(3 << 20, 'o')));
    TempFolder tmp;
    ASSERT_EQ(zip_compress(share / "doc.txt", tmp / "doc.zip"), c.result);
    if (c.result == 0) {
      EXPECT_TRUE(list_folder(tmp.path()).empty());
      continue;
    }
    Archive a = checked_archive(tmp / "doc.zip");
    ASSERT_EQ(a.members.size(), 1u);
    EXPECT_EQ(a.members[0].content, std::string(3 << 20, c.content));
    EXPECT_EQ(unzip_problem(tmp / "doc.zip"), "");
  }
}

// Inside a folder: the entry taken back is written over by its next read and
// by the entries after it, and the archive ends where its last record ends
// (the first read, of bytes that do not compress, was the longest).
TEST(ZipFaults, AnEntryReadAgainInAFolderLeavesAWholeArchive) {
  FaultFs share({"--rewritten=doc.txt@2"});
  REQUIRE_MOUNTED(share);
  ASSERT_TRUE(make_folder(share / "docs"));
  ASSERT_TRUE(write_file(share / "docs/a.txt", std::string(100000, 'a')));
  std::string noise(3 << 20, '\0');
  std::uint32_t x = 12345;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  ASSERT_TRUE(write_file(share / "docs/doc.txt", noise));
  ASSERT_TRUE(write_file(share / "docs/z.txt", "after"));
  TempFolder tmp;
  ASSERT_EQ(zip_compress(share / "docs", tmp / "docs.zip"), 1);
  Archive a = checked_archive(tmp / "docs.zip");
  ASSERT_EQ(a.members.size(), 3u);
  EXPECT_EQ(find_member(a, "doc.txt")->content, std::string(3 << 20, 'B'));
  EXPECT_EQ(find_member(a, "a.txt")->content, std::string(100000, 'a'));
  EXPECT_EQ(find_member(a, "z.txt")->content, "after");
  EXPECT_EQ(unzip_problem(tmp / "docs.zip"), "");
  EXPECT_EQ(sevenzip_problem(tmp / "docs.zip"), "");
}

// A log that grows while it is read is read again once it stands still (the
// tests' file system stops it at 1 MiB): the entry is never a prefix of it.
TEST(ZipFaults, AFileThatGrewWhileReadIsArchivedAsItStands) {
  FaultFs share({"--growing=log.txt"});
  REQUIRE_MOUNTED(share);
  ASSERT_TRUE(write_file(share / "log.txt", std::string(10000, 'l')));
  TempFolder tmp;
  ASSERT_EQ(zip_compress(share / "log.txt", tmp / "log.zip"), 1);
  Archive a = checked_archive(tmp / "log.zip");
  ASSERT_EQ(a.members.size(), 1u);
  const std::string& content = a.members[0].content;
  EXPECT_EQ(content.size(), read_file(share / "log.txt").value_or("").size());
  EXPECT_EQ(content.substr(0, 10000), std::string(10000, 'l'));
  EXPECT_EQ(content.find_first_not_of('g', 10000), std::string::npos);
}

// The first write that fails (here: the disk is full after 1 MiB of a 32 MiB
// archive) stops the reading and the compressing: the archive fails without
// reading the rest of its source.
TEST(ZipFaults, AFailedWriteStopsTheReadingAtOnce) {
  FaultFs share;
  REQUIRE_MOUNTED(share);
  Tmpfs disk(1 << 20);
  REQUIRE_MOUNTED(disk);
  std::string noise(32 << 20, '\0');
  std::uint32_t x = 4711;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  ASSERT_TRUE(write_file(share / "big.bin", noise));
  ASSERT_EQ(zip_compress(share / "big.bin", disk / "big.zip"), 0);
  EXPECT_TRUE(list_folder(disk.path()).empty());
  const std::string counts = read_file(share / ".bytes-read").value_or("");
  const std::size_t at = counts.find("big.bin ");
  ASSERT_NE(at, std::string::npos) << counts;
  EXPECT_LT(std::stoull(counts.substr(at + 8)), 8ull << 20) << "read after the disk was full";
}

TEST(ZipFaults, AnArchiveSurvivesAPowerCutRightAfterSuccess) {
  TempFolder tmp;
  make_tree(tmp / "tree");
  {
    FaultFs share;
    REQUIRE_MOUNTED(share);
    make_folder(share / "backups");
    ASSERT_TRUE(share.command("commit"));
    ASSERT_EQ(zip_compress(tmp / "tree", share / "backups/tree.zip"), 1);
    ASSERT_EQ(zip_compress(tmp / "tree/b.bin", share / "backups/b.zip"), 1);
    ASSERT_TRUE(share.command("powercut"));
    EXPECT_EQ(list_folder(share / "backups"), (std::vector<std::string>{"b.zip", "tree.zip"}));
    expect_tree_archive(share / "backups/tree.zip");
    EXPECT_EQ(names_of(checked_archive(share / "backups/b.zip")), std::vector<std::string>{"b.bin"});
  }
  Ext4Loop disk(64 << 20);
  REQUIRE_MOUNTED(disk);
  ASSERT_EQ(zip_compress(tmp / "tree", disk / "tree.zip"), 1);
  std::unique_ptr<tamsel::test::Mount> after = disk.after_power_cut();
  REQUIRE_MOUNTED(*after);
  expect_tree_archive(*after / "tree.zip");
}

// Where the file system refuses RENAME_NOREPLACE (and hard links), the
// archive still takes its name without ever replacing one that is taken.
TEST(ZipFaults, WithoutRenameNoreplaceNothingIsReplacedEither) {
  TempFolder tmp;
  make_tree(tmp / "tree");
  for (const std::vector<tamsel::Text>& faults :
       {std::vector<tamsel::Text>{"--no-rename-noreplace"}, {"--no-rename-noreplace", "--no-link"}}) {
    SCOPED_TRACE(faults.size());
    FaultFs share(faults);
    REQUIRE_MOUNTED(share);
    ASSERT_EQ(zip_compress(tmp / "tree", share / "tree.zip"), 1);
    expect_tree_archive(share / "tree.zip");
    ASSERT_TRUE(write_file(share / "taken.zip", "another program's backup"));
    EXPECT_EQ(zip_compress(tmp / "tree", share / "taken.zip"), 0);
    EXPECT_EQ(read_file(share / "taken.zip"), "another program's backup");
    EXPECT_EQ(list_folder(share.path()), (std::vector<std::string>{"taken.zip", "tree.zip"}));
  }
}

// Killed in the middle, the writer leaves its hidden temporary file, never
// a truncated archive under the archive's name.
TEST(ZipFaults, AKillInTheMiddleLeavesNoArchiveUnderItsName) {
  FaultFs share({"--slow=big.bin@40"});
  REQUIRE_MOUNTED(share);
  // Data that does not compress, so the archive grows as it is read.
  std::string noise(8 << 20, '\0');
  std::uint32_t x = 7;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  ASSERT_TRUE(write_file(share / "big.bin", noise));
  TempFolder tmp;
  const char* tool = std::getenv("TAMSEL_ZIP_TOOL");
  ASSERT_NE(tool, nullptr);
  const std::string source = share / "big.bin";
  const std::string archive = tmp / "big.zip";
  const pid_t writer = start_program({tool, source, archive}, false);
  // Wait until the archive is being written.
  bool writing = false;
  for (int i = 0; i < 1000 && !writing; ++i) {
    for (const std::string& name : list_folder(tmp.path())) {
      struct stat st;
      writing = writing ||
                (name.find(".partial-") != std::string::npos && stat((tmp / name).c_str(), &st) == 0 && st.st_size > 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(writer, SIGKILL);
  int status = 0;
  waitpid(writer, &status, 0);
  ASSERT_TRUE(writing);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(exists(archive));
  const std::vector<std::string> left = list_folder(tmp.path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], ".big.zip.partial-" + std::to_string(writer));
}

}  // namespace
