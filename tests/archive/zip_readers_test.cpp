// Archives of a fixture tree, accepted by Debian's independent ZIP readers.
#include <sys/stat.h>
#include <unistd.h>

#include "archive/zip_compress.h"
#include "support/process.h"
#include "support/zip_readers.h"
#include "zip_test_support.h"

using namespace ziptest;
using namespace tamsel::test;
using tamsel::zip_compress;

namespace {

TEST(ZipReaders, AcceptTheFolderArchiveOfTheFixtureTree) {
  TempFolder tmp;
  const std::string root = tmp / "fixture";
  build_fixture(root);
  ASSERT_EQ(zip_compress(root, tmp / "tree.zip"), 1);
  Archive a = checked_archive(tmp / "tree.zip");
  EXPECT_EQ(a.members.size(), 23u);
  expect_readers_accept(tmp / "tree.zip", root);
}

TEST(ZipReaders, AcceptEverySingleFileArchiveAndTheEmptyArchive) {
  TempFolder tmp;
  const std::string root = tmp / "fixture";
  build_fixture(root);
  for (const char* name : {"readme.txt", "empty.txt", "noise.bin", "big.txt", "packed.ZIP", "movie.zip", ".hidden",
                           "locked.txt", "报告/年度总结.txt", "latin-\xE9t\xE9.txt"}) {
    SCOPED_TRACE(name);
    const std::string archive = tmp / "single.zip";
    // The same archive path serves every round, so the previous round's archive is removed first.
    remove_tree(archive);
    ASSERT_EQ(zip_compress(root + "/" + name, archive), 1);
    EXPECT_EQ(checked_archive(archive).members.size(), 1u);
    const std::string path = root + "/" + name;
    // Each name is archived alone, so the readers compare against the folder that holds it: for
    // "报告/年度总结.txt" that is root + "/报告", the path cut at its last '/'.
    expect_readers_accept(archive, path.substr(0, path.rfind('/')));
  }
  ASSERT_EQ(zip_compress(root + "/empty-folder", tmp / "empty.zip"), 1);
  // unzip reports an empty archive with a warning; the others must accept it.
  EXPECT_EQ(sevenzip_problem(tmp / "empty.zip"), "");
  EXPECT_EQ(bsdtar_problem(tmp / "empty.zip"), "");
  EXPECT_EQ(python_problem(tmp / "empty.zip", ""), "");
}

TEST(ZipReaders, AcceptAnArchiveMadeByTheCommandLineTool) {
  TempFolder tmp;
  const std::string root = tmp / "fixture";
  build_fixture(root);
  const char* dir = std::getenv("TAMSEL_ZIP_TOOL");
  ASSERT_NE(dir, nullptr);
  // With "--progress" the tool prints its progress and then its result, so a complete run ends in
  // the 7 bytes "\n100\n1\n" (percent 100, result 1).
  Ran r = run_program({dir, "--progress", root, tmp / "tool.zip"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output.substr(r.output.size() - 7), "\n100\n1\n") << r.output;
  expect_readers_accept(tmp / "tool.zip", root);
  // A missing source prints result -1 and exits with status 2, unlike a failed write below, which
  // prints 0 and exits with 1.
  EXPECT_EQ(run_program({dir, tmp / "missing", tmp / "x.zip"}).output, "-1\n");
  EXPECT_EQ(run_program({dir, tmp / "missing", tmp / "x.zip"}).status, 2);
  // The destination folder does not exist, so the archive cannot be written.
  Ran failed = run_program({dir, root, tmp / "no/such/x.zip"});
  EXPECT_EQ(failed.output, "0\n");
  EXPECT_EQ(failed.status, 1);
}

// Python's zipfile and 7-Zip show a UTF-8 name as written only when the
// language-encoding flag says so; without it they take the bytes for code
// page 437.
TEST(ZipReaders, ShowMultiByteNamesAsWritten) {
  TempFolder tmp;
  const std::string root = tmp / "fixture";
  build_fixture(root);
  ASSERT_EQ(zip_compress(root, tmp / "tree.zip"), 1);
  // Python prints one member name per line, as zipfile decodes it from the archive's bytes.
  Ran python = run_program({"python3", "-c",
                            "import sys, zipfile\n"
                            "for n in zipfile.ZipFile(sys.argv[1]).namelist(): print(n)",
                            tmp / "tree.zip"});
  EXPECT_EQ(python.status, 0) << python.output;
  // The newlines on both sides make the name match a whole line of output, not a piece of a longer
  // name.
  EXPECT_NE(python.output.find("\n报告/年度总结.txt\n"), std::string::npos) << python.output;
  // "-ba" drops the listing's headers and "-sccUTF-8" makes 7-Zip print in UTF-8, so the expected
  // name can be found byte for byte.
  Ran sevenzip = run_program({"7z", "l", "-ba", "-sccUTF-8", tmp / "tree.zip"});
  EXPECT_NE(sevenzip.output.find("报告/年度总结.txt"), std::string::npos) << sevenzip.output;
}

}  // namespace
