// Windows behaviour of the archive writer: files held open by another
// program, DOS attributes, and names in the ANSI code page.
#include <windows.h>

#include "archive/zip_compress.h"
#include "zip_test_support.h"

using namespace ziptest;
using namespace tamsel::test;
using tamsel::zip_compress;

namespace {

// Holds a file open for writing without read sharing, as an editor might.
class Held {
 public:
  // Share mode 0 makes every other open of the file fail while this object lives, including the
  // read zip_compress attempts; OPEN_EXISTING means a missing file leaves the handle invalid
  // rather than creating one.
  explicit Held(const std::string& path)
      : h_(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~Held() {
    // Only a handle that was actually opened is closed, so a failed open destructs without error.
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  // Tests assert this first, since a lock that never took hold would let zip_compress succeed and
  // prove nothing.
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

TEST(ZipWin32, LockedFileInFolderGivesZeroAndLeavesNothing) {
  TempFolder tmp;
  const std::string root = tmp / "docs";
  make_folder(root);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(write_file(join_path(root, numbered("f", i)), "readable"));
  ASSERT_TRUE(write_file(join_path(root, "locked.txt"), "in use"));
  // Kept alive to the end of the test so the file stays locked through the zip_compress call.
  Held held(join_path(root, "locked.txt"));
  ASSERT_TRUE(held.ok());
  // One unreadable member makes the whole call return 0 even though four files could be read, and
  // no partial archive or temporary file may remain.
  EXPECT_EQ(zip_compress(root, tmp / "out.zip"), 0);
  expect_nothing_left(tmp.path(), tmp / "out.zip");
}

TEST(ZipWin32, LockedSingleFileLeavesNoArchive) {
  TempFolder tmp;
  ASSERT_TRUE(write_file(tmp / "locked.txt", "in use"));
  Held held(tmp / "locked.txt");
  ASSERT_TRUE(held.ok());
  EXPECT_EQ(zip_compress(tmp / "locked.txt", tmp / "out.zip"), 0);
  expect_nothing_left(tmp.path(), tmp / "out.zip");
}

TEST(ZipWin32, ArchiveInUseIsLeftAsItWas) {
  TempFolder tmp;
  ASSERT_TRUE(write_file(tmp / "a.txt", "a"));
  ASSERT_TRUE(write_file(tmp / "old.zip", "old content"));
  {
    // The inner scope releases the lock before read_file, which would otherwise be refused by the
    // same sharing rule.
    Held held(tmp / "old.zip");
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(zip_compress(tmp / "a.txt", tmp / "old.zip"), 0);
  }
  EXPECT_EQ(read_file(tmp / "old.zip"), "old content");
}

TEST(ZipWin32, DeviceAsArchivePathIsRefused) {
  TempFolder tmp;
  ASSERT_TRUE(write_file(tmp / "a.txt", "a"));
  // NUL names the null device, so writing there would lose the archive silently; the writer
  // returns 0 instead.
  EXPECT_EQ(zip_compress(tmp / "a.txt", "NUL"), 0);
}

TEST(ZipWin32, DosAttributesOfFilesFolderEntriesFixed) {
  TempFolder tmp;
  const std::string root = tmp / "attrs";
  make_folder(root);
  ASSERT_TRUE(write_file(join_path(root, "hidden.txt"), "h"));
  SetFileAttributesA(join_path(root, "hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  ASSERT_TRUE(write_file(join_path(root, "system.txt"), "s"));
  SetFileAttributesA(join_path(root, "system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  make_folder(join_path(root, "hidden-folder"));
  SetFileAttributesA(join_path(root, "hidden-folder").c_str(), FILE_ATTRIBUTE_HIDDEN);
  ASSERT_EQ(zip_compress(root, tmp / "out.zip"), 1);
  Archive a = checked_archive(tmp / "out.zip");
  // Two files and one folder entry; the root folder itself gets no entry.
  ASSERT_EQ(a.members.size(), 3u);
  // The low byte keeps the DOS bits (0x02 hidden, 0x04 system, 0x20 archive), and the high half
  // holds a Unix regular-file mode 0600 (0x8180).
  EXPECT_EQ(find_member(a, "hidden.txt")->central.external, 0x81800022u);
  EXPECT_EQ(find_member(a, "system.txt")->central.external, 0x81800024u);
  // A folder entry gets only the directory bit 0x10 and mode 0700 (0x41C0), whatever attributes
  // the folder has.
  EXPECT_EQ(find_member(a, "hidden-folder/")->central.external, 0x41C00010u);
}

TEST(ZipWin32, BackslashesBecomeSlashesButNotInsideTwoByteCharacters) {
  // The byte sequences below only form one character under code page 936, so the test needs that
  // system code page.
  ASSERT_EQ(GetACP(), 936u);
  TempFolder tmp;
  const std::string root = tmp / "names";
  make_folder(root);
  // 0x81 0x5C is one character of code page 936 whose second byte is the
  // backslash byte.
  const std::string odd = "\x81\x5C";
  // A naive byte-wise replacement would split this name at its 0x5C byte and produce an extra path
  // level.
  make_folder(join_path(root, odd));
  ASSERT_TRUE(write_file(join_path(join_path(root, odd), odd + ".txt"), "odd"));
  make_folder(join_path(root, "sub"));
  make_folder(join_path(join_path(root, "sub"), "deeper"));
  ASSERT_TRUE(write_file(join_path(join_path(join_path(root, "sub"), "deeper"), "c.txt"), "c"));
  ASSERT_EQ(zip_compress(root, tmp / "out.zip"), 1);
  Archive a = checked_archive(tmp / "out.zip");
  std::vector<std::string> names = names_of(a);
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {odd + "/", odd + "/" + odd + ".txt", "sub/", "sub/deeper/", "sub/deeper/c.txt"};
  // Both lists are sorted because the 0x81 lead byte orders the odd names apart from "sub".
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  // A single file is stored under its bare name, with no folder prefix.
  ASSERT_EQ(zip_compress(join_path(join_path(root, odd), odd + ".txt"), tmp / "single.zip"), 1);
  EXPECT_EQ(names_of(checked_archive(tmp / "single.zip")), std::vector<std::string>{odd + ".txt"});
}

TEST(ZipWin32, NameOutsideTheCodePageFailsInsteadOfBeingLeftOut) {
  TempFolder tmp;
  const std::string root = tmp / "thai";
  make_folder(root);
  ASSERT_TRUE(write_file(join_path(root, "a.txt"), "a"));
  // U+0E01 has no code page 936 form: the ANSI listing shows it as "?".
  std::wstring wide;
  for (char c : root) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  wide += L"\\\u0E01.txt";
  // The wide API creates a name the ANSI listing can only show as "?", which cannot then be opened
  // under that name.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // The writer must fail with 0 rather than produce an archive that silently lacks this file.
  EXPECT_EQ(zip_compress(root, tmp / "out.zip"), 0);
  expect_nothing_left(tmp.path(), tmp / "out.zip");
}

TEST(ZipWin32, TimesFollowTheFilesOwnInstant) {
  TempFolder tmp;
  ASSERT_TRUE(write_file(tmp / "t.txt", "t"));
  const std::int64_t instant = 1721038830;  // 2024-07-15 10:20:30 UTC
  set_modified(tmp / "t.txt", instant);
  ASSERT_EQ(zip_compress(tmp / "t.txt", tmp / "out.zip"), 1);
  Archive a = checked_archive(tmp / "out.zip");
  ASSERT_EQ(a.members.size(), 1u);
  const Member& m = a.members[0];
  // The DOS stamp is compared with dos_of, while the extended field must hold the instant itself
  // as 32-bit Unix time.
  EXPECT_EQ(std::uint32_t(m.central.dos_date) << 16 | m.central.dos_time, dos_of(instant));
  EXPECT_EQ(check_member(m).modified, std::uint32_t(instant));
}

}  // namespace
