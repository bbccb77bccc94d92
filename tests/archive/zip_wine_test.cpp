// The Windows build's tamsel-zip.exe, run under Wine on a fixture tree in
// Linux folders, judged by Debian's readers.
#include <unistd.h>

#include <cstdlib>

#include "support/mounts.h"
#include "support/process.h"
#include "support/zip_readers.h"
#include "zip_test_support.h"

using namespace ziptest;
using namespace tamsel::test;

namespace {

// The Wine path of a Linux path (drive Z: is the Linux root).
std::string wine_path(const std::string& path) {
  std::string out = "Z:";
  for (char c : path) out += c == '/' ? '\\' : c;
  return out;
}

#define REQUIRE_WINDOWS_TOOL()                                  \
  const char* bin = std::getenv("TAMSEL_WINDOWS_BIN");          \
  const char* wine_run = std::getenv("TAMSEL_WINE_RUN");        \
  ASSERT_TRUE(bin&& wine_run);                                  \
  const std::string exe = std::string(bin) + "/tamsel-zip.exe"; \
  ASSERT_EQ(access(exe.c_str(), X_OK), 0) << "no Windows tool at " << exe << ": build the Windows trees first"

TEST(ZipWine, WindowsToolWritesArchivesTheReadersAccept) {
  REQUIRE_WINDOWS_TOOL();

  TempFolder tmp;
  const std::string root = tmp / "fixture";
  make_folder(root);
  ASSERT_TRUE(write_file(root + "/readme.txt", std::string(20000, 'r')));
  ASSERT_TRUE(write_file(root + "/empty.txt", ""));
  ASSERT_TRUE(write_file(root + "/packed.GZ", "stored as it is"));
  make_folder(root + "/报告");
  ASSERT_TRUE(write_file(root + "/报告/年度总结.txt", "multi-byte name"));
  make_folder(root + "/nested");
  make_folder(root + "/nested/deeper");
  ASSERT_TRUE(write_file(root + "/nested/deeper/leaf.c", "int main() { return 0; }\n"));
  make_folder(root + "/nested/empty");

  Ran r = run_program({wine_run, exe, "--progress", wine_path(root), wine_path(tmp / "win.zip")});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("100\r\n1\r\n"), std::string::npos) << r.output;

  Archive a = checked_archive(tmp / "win.zip", Maker::windows);
  EXPECT_EQ(a.members.size(), 9u);
  // Names in code page 936, folders with "/".
  EXPECT_NE(find_member(a, "\xB1\xA8\xB8\xE6/\xC4\xEA\xB6\xC8\xD7\xDC\xBD\xE1.txt"), nullptr);
  EXPECT_NE(find_member(a, "nested/deeper/leaf.c"), nullptr);
  EXPECT_EQ(find_member(a, "packed.GZ")->central.method, 0);
  EXPECT_EQ(unzip_problem(tmp / "win.zip"), "");
  EXPECT_EQ(sevenzip_problem(tmp / "win.zip"), "");
  EXPECT_EQ(bsdtar_problem(tmp / "win.zip"), "");
  EXPECT_EQ(python_problem(tmp / "win.zip", root, "gbk"), "");
}

// The Windows build compresses on threads too: a file of many blocks gives
// the same archive with one thread as with two or eight, and the readers
// take its blocks as one stream.
TEST(ZipWine, WindowsToolWritesTheSameArchiveWithAnyNumberOfThreads) {
  REQUIRE_WINDOWS_TOOL();
  TempFolder tmp;
  const std::string file = tmp / "log.txt";
  ASSERT_TRUE(write_file(file, pattern(12 * 128 * 1024 + 99, 31, true)));
  // The first run reads the file, so that all that follow record the same
  // access time.
  ASSERT_EQ(run_program({wine_run, exe, "--threads", "8", wine_path(file), wine_path(tmp / "first.zip")}).status, 0);
  std::optional<std::string> one;
  for (const char* threads : {"1", "2", "8"}) {
    const std::string archive = tmp / "log" + std::string(threads) + ".zip";
    Ran r = run_program({wine_run, exe, "--threads", threads, wine_path(file), wine_path(archive)});
    ASSERT_EQ(r.status, 0) << r.output;
    if (!one) {
      one = read_file(archive);
      EXPECT_EQ(unzip_problem(archive), "");
      EXPECT_EQ(python_problem(archive, tmp.path()), "");
    } else {
      EXPECT_TRUE(read_file(archive) == one) << threads << " threads";
    }
  }
}

// Wine's server opens the files for its programs: it must see the test's
// mounts, so a server started outside the test's mount namespace is ended
// and the next Wine program starts one inside it.
void serve_wine_from_here(const std::string& exe) {
  const std::string prefix = exe.substr(0, exe.rfind("/bin/")) + "/wineprefix";
  run_program({"env", "WINEPREFIX=" + prefix, "wineserver", "-k"});
}

TEST(ZipWine, WindowsToolFailsOnAFullDiskAndLeavesNothing) {
  REQUIRE_WINDOWS_TOOL();
  tamsel::test::Tmpfs disk(1 << 20);
  REQUIRE_MOUNTED(disk);
  serve_wine_from_here(exe);
  TempFolder tmp;
  const std::string root = tmp / "many";
  make_many_small_files(root);
  Ran r = run_program({wine_run, exe, wine_path(root), wine_path(disk / "many.zip")});
  EXPECT_EQ(r.output, "0\r\n");
  EXPECT_EQ(r.status, 1);
  expect_nothing_left(disk.path(), disk / "many.zip");
}

TEST(ZipWine, WindowsToolWalksAFolderReachedAgainOnlyOnce) {
  REQUIRE_WINDOWS_TOOL();
  TempFolder tmp;
  make_link_levels(tmp / "levels", 24);
  Ran r = run_program(
      {"timeout", "120", wine_run, exe, "--progress", wine_path(tmp / "levels"), wine_path(tmp / "out.zip")});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(checked_archive(tmp / "out.zip", Maker::windows).members.size(), 24u * 2 + 1);
}

}  // namespace
