// The archives zip_compress writes, read back field by field with the test
// reader, on real files in a temporary folder.
#include <algorithm>
#include <ctime>
#include <map>
#include <set>

#include "archive/zip_compress.h"
#include "zip_test_support.h"

using namespace ziptest;
using namespace tamsel::test;
using tamsel::zip_compress;

namespace {

constexpr std::int64_t kSummer2024 = 1721038830;  // 2024-07-15 10:20:30 UTC

// Repeats numbered report lines until at least n bytes are there, then cuts to exactly n; the text
// is repetitive enough to compress well.
std::string text_of(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; s.size() < n; ++i) s += "line " + std::to_string(i * 7 % 1000) + " of the report\n";
  s.resize(n);
  return s;
}

// Fixed-seed 32-bit xorshift, so every call with the same n yields the same bytes and an entry can
// be compared with a fresh call.
std::string noise_of(std::size_t n) {
  std::string s(n, '\0');
  std::uint32_t x = 2463534242u;
  for (char& c : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return s;
}

TEST(ZipLayout, SingleFileHoldsOneDeflatedEntryWithItsFileName) {
  TempFolder tmp;
  const std::string body = text_of(50000);
  ASSERT_TRUE(write_file(tmp / "report.txt", body));
  // A fixed modification time lets the DOS stamp and the Unix time be checked exactly.
  set_modified(tmp / "report.txt", kSummer2024);
  ASSERT_EQ(zip_compress(tmp / "report.txt", tmp / "out.zip"), 1);

  Archive a = checked_archive(tmp / "out.zip");
  ASSERT_EQ(a.members.size(), 1u);
  const Member& m = a.members[0];
  EXPECT_EQ(m.central.name, "report.txt");
  EXPECT_EQ(m.central.method, 8);
  EXPECT_EQ(m.central.flags, 0x0002);
  EXPECT_EQ(m.central.external, file_attributes(tmp / "report.txt", 0x20));
  EXPECT_EQ(m.central.offset, 0u);
  // 47 is the 30-byte fixed local header plus a 17-byte extra field, 10 the length of
  // "report.txt", so the data starts at byte 57.
  EXPECT_EQ(m.data_offset, 47u + 10u);
  EXPECT_EQ(m.content, body);
  EXPECT_EQ(m.central.uncompressed, body.size());
  EXPECT_LT(m.central.compressed, body.size() / 4);
  // dos_of packs the date into the high 16 bits and the time into the low ones, the same layout
  // this expression builds.
  EXPECT_EQ(std::uint32_t(m.central.dos_date) << 16 | m.central.dos_time, dos_of(kSummer2024));
  EXPECT_EQ(check_member(m).modified, std::uint32_t(kSummer2024));
  // Nothing but the entry, its central header and the end record.
  EXPECT_EQ(a.directory_offset, 47u + 10u + m.central.compressed);
  // 46 is the fixed central header, 10 the name, 9 the central extra field and 22 the end record;
  // the central extra is shorter than the local one.
  EXPECT_EQ(a.file_size, a.directory_offset + 46 + 10 + 9 + 22);
  EXPECT_EQ(a.end_count, 1);
  EXPECT_EQ(a.end_count_disk, 1);
  EXPECT_FALSE(a.zip64);
}

// Deflate has no empty output: the two bytes 0x03 0x00 form a final fixed-Huffman block holding
// only its end code, and the CRC of no data is 0.
TEST(ZipLayout, EmptyFileIsDeflatedToTwoBytes) {
  TempFolder tmp;
  ASSERT_TRUE(write_file(tmp / "empty.txt", ""));
  ASSERT_EQ(zip_compress(tmp / "empty.txt", tmp / "out.zip"), 1);
  Archive a = checked_archive(tmp / "out.zip");
  ASSERT_EQ(a.members.size(), 1u);
  const Member& m = a.members[0];
  EXPECT_EQ(m.central.method, 8);
  EXPECT_EQ(m.central.flags, 0x0002);
  EXPECT_EQ(m.central.compressed, 2u);
  EXPECT_EQ(m.central.uncompressed, 0u);
  EXPECT_EQ(m.central.crc, 0u);
  EXPECT_EQ(m.raw, (Bytes{0x03, 0x00}));
}

TEST(ZipLayout, StoredSuffixesInAnyCaseAreStoredOthersDeflated) {
  TempFolder tmp;
  const std::string root = tmp / "proj";
  make_folder(root);
  make_folder(join_path(root, "lib.old"));
  // 0 is stored and 8 deflated. Suffixes match in any case and only as a whole last suffix:
  // data.tar.gz is stored, while x.gzip, y.zipx, z.tar, a bare name gz and a file under the folder
  // lib.old are deflated.
  const std::map<std::string, int> methods = {{"photo.ZIP", 0}, {"data.tar.gz", 0}, {"a.z", 0},   {"b.Gz", 0},
                                              {"c.tgz", 0},     {"d.arc", 0},       {"e.LZH", 0}, {"f.arj", 0},
                                              {"g.zoo", 0},     {"h.Z", 0},         {"noext", 8}, {"x.gzip", 8},
                                              {"y.zipx", 8},    {"z.tar", 8},       {"gz", 8},    {"lib.old/readme", 8},
                                              {"noise.bin", 8}};
  for (auto& [name, method] : methods) {
    std::string path = root + tamsel::kSeparator;
    // Map keys double as archive names, which use '/', so the path on disk swaps in the platform
    // separator.
    for (char c : name) path += c == '/' ? tamsel::kSeparator : c;
    ASSERT_TRUE(write_file(path, name == "noise.bin" ? noise_of(40000) : text_of(3000)));
  }
  ASSERT_EQ(zip_compress(root, tmp / "out.zip"), 1);
  Archive a = checked_archive(tmp / "out.zip");
  for (auto& [name, method] : methods) {
    const Member* m = find_member(a, name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_EQ(m->central.method, method) << name;
    EXPECT_EQ(m->content, name == "noise.bin" ? noise_of(40000) : text_of(3000)) << name;
  }
  // Incompressible data is still deflated (and grows a little).
  EXPECT_GE(find_member(a, "noise.bin")->central.compressed, 40000u);

  // The same suffix rule holds for a single-file source, and a stored entry carries flags 0.
  ASSERT_EQ(zip_compress(join_path(root, "photo.ZIP"), tmp / "single.zip"), 1);
  Archive s = checked_archive(tmp / "single.zip");
  ASSERT_EQ(s.members.size(), 1u);
  EXPECT_EQ(s.members[0].central.method, 0);
  EXPECT_EQ(s.members[0].central.flags, 0);
  EXPECT_EQ(s.members[0].content, text_of(3000));
}

TEST(ZipLayout, EmptyFolderGivesTheBareEndRecord) {
  TempFolder tmp;
  make_folder(tmp / "empty");
  ASSERT_EQ(zip_compress(tmp / "empty", tmp / "out.zip"), 1);
  const std::string bytes = read_file(tmp / "out.zip").value_or("");
  // 22 bytes: the end-of-central-directory signature followed by zero counts, a zero directory
  // size and offset, and no comment.
  EXPECT_EQ(bytes, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST(ZipLayout, FolderEntriesAndRelativeNames) {
  TempFolder tmp;
  const std::string root = tmp / "proj";
  make_folder(root);
  ASSERT_TRUE(write_file(join_path(root, "a.txt"), "alpha"));
  make_folder(join_path(root, "empty"));
  // The folder entry's time must fall between two clock reads taken around the call, in whole
  // seconds.
  std::time_t before = std::time(nullptr);
  ASSERT_EQ(zip_compress(root, tmp / "out.zip"), 1);
  std::time_t after = std::time(nullptr);
  Archive a = checked_archive(tmp / "out.zip");
  EXPECT_EQ(names_of(a), (std::vector<std::string>{"a.txt", "empty/"}));
  const Member* f = find_member(a, "empty/");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->central.uncompressed, 0u);
  // Folder entries have no data and carry flags 0.
  EXPECT_EQ(f->central.flags, 0);
  // check_member returns the entry's Unix times; a folder entry gets one time for all three.
  UnixTimes t = check_member(*f);
  EXPECT_GE(t.modified, std::uint32_t(before));
  EXPECT_LE(t.modified, std::uint32_t(after));
  EXPECT_EQ(t.accessed, t.modified);
  EXPECT_EQ(t.created, t.modified);
  std::uint32_t stamp = std::uint32_t(f->central.dos_date) << 16 | f->central.dos_time;
  // DOS times count seconds in steps of two, so the packed stamp may be one step beyond each
  // bound.
  EXPECT_TRUE(stamp >= dos_of(before) - 1 && stamp <= dos_of(after) + 1) << std::hex << stamp;
}

// Within each folder the files come first, then each subfolder's entry
// directly followed by everything below it.
void expect_depth_first(const std::vector<std::string>& names, std::size_t& at, const std::string& prefix,
                        const std::map<std::string, std::set<std::string>>& files,
                        const std::map<std::string, std::set<std::string>>& folders) {
  // at is a cursor shared across the recursion; prefix is empty for the root and ends in '/' for a
  // subfolder, matching the entry names.
  std::set<std::string> seen;
  auto fit = files.find(prefix);
  std::size_t nfiles = fit == files.end() ? 0 : fit->second.size();
  // The next nfiles names must be files of this folder, in any order; the seen set then catches
  // one listed twice.
  for (std::size_t i = 0; i < nfiles; ++i, ++at) {
    ASSERT_LT(at, names.size());
    ASSERT_EQ(names[at].compare(0, prefix.size(), prefix), 0) << names[at];
    std::string rest = names[at].substr(prefix.size());
    ASSERT_TRUE(fit->second.count(rest)) << names[at] << " is not a file of '" << prefix << "'";
    seen.insert(rest);
  }
  EXPECT_EQ(seen.size(), nfiles);
  auto dit = folders.find(prefix);
  std::size_t nfolders = dit == folders.end() ? 0 : dit->second.size();
  // Each subfolder entry is followed at once by its own contents, checked by recursing with the
  // longer prefix; subfolders may come in any order.
  for (std::size_t i = 0; i < nfolders; ++i) {
    ASSERT_LT(at, names.size());
    std::string rest = names[at].substr(prefix.size());
    ASSERT_TRUE(names[at].compare(0, prefix.size(), prefix) == 0 && dit->second.count(rest))
        << names[at] << " is not a subfolder entry of '" << prefix << "'";
    ++at;
    expect_depth_first(names, at, prefix + rest, files, folders);
  }
}

TEST(ZipLayout, EntryOrderIsFilesFirstThenEachSubfolderDepthFirst) {
  TempFolder tmp;
  const std::string root = tmp / "tree";
  make_folder(root);
  std::map<std::string, std::set<std::string>> files, folders;
  // Each helper creates the item on disk and records it under its parent's prefix; folders are
  // recorded with a trailing '/' as their entries are named.
  auto file = [&](const std::string& folder, const std::string& name) {
    std::string path = root + tamsel::kSeparator;
    for (char c : folder + name) path += c == '/' ? tamsel::kSeparator : c;
    ASSERT_TRUE(write_file(path, name));
    files[folder].insert(name);
  };
  auto folder = [&](const std::string& parent, const std::string& name) {
    std::string path = root + tamsel::kSeparator;
    for (char c : parent + name) path += c == '/' ? tamsel::kSeparator : c;
    make_folder(path);
    folders[parent].insert(name + "/");
  };
  file("", "b.txt");
  file("", "a.txt");
  folder("", "x");
  file("x/", "x1.txt");
  folder("", "y");
  folder("x/", "deeper");
  file("x/deeper/", "z.txt");
  file("x/deeper/", "w.txt");
  folder("x/deeper/", "e");
  for (int i = 0; i < 6; ++i) file("", numbered("f", i));
  ASSERT_EQ(zip_compress(root, tmp / "out.zip"), 1);
  Archive a = checked_archive(tmp / "out.zip");
  std::vector<std::string> names = names_of(a);
  std::size_t at = 0;
  expect_depth_first(names, at, "", files, folders);
  EXPECT_EQ(at, names.size());
  // 8 files in the root, 1 in x, 2 in x/deeper and the 4 folders x, y, deeper and e make 15
  // entries.
  EXPECT_EQ(names.size(), 15u);
}

TEST(ZipLayout, ReadOnlyAndMultiByteNames) {
  TempFolder tmp;
  const std::string root = tmp / "docs";
  make_folder(root);
  const std::string wide = "报告";
  ASSERT_TRUE(write_file(join_path(root, "ro.txt"), "keep"));
  set_read_only(join_path(root, "ro.txt"));
  make_folder(join_path(root, wide));
  ASSERT_TRUE(write_file(join_path(join_path(root, wide), wide + ".txt"), "text"));
  ASSERT_EQ(zip_compress(root, tmp / "out.zip"), 1);
  Archive a = checked_archive(tmp / "out.zip");
  const Member* ro = find_member(a, "ro.txt");
  ASSERT_NE(ro, nullptr);
  // 0x21 differs from a plain file's 0x20 by the low bit, the read-only flag that set_read_only
  // sets.
  EXPECT_EQ(ro->central.external, file_attributes(join_path(root, "ro.txt"), 0x21));
  const Member* w = find_member(a, wide + "/" + wide + ".txt");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->content, "text");
  EXPECT_EQ(w->central.external, file_attributes(join_path(join_path(root, wide), wide + ".txt"), 0x20));
  // A folder with a multi-byte name gets its own entry too.
  EXPECT_NE(find_member(a, wide + "/"), nullptr);
}

TEST(ZipLayout, ProgressCountsEveryEntryAndTruncates) {
  TempFolder tmp;
  const std::string root = tmp / "many";
  make_folder(root);
  for (int i = 0; i < 99; ++i) ASSERT_TRUE(write_file(join_path(root, numbered("f", i)), "x"));
  // 99 files and one folder give 100 entries, and the observer is called once per entry.
  make_folder(join_path(root, "sub"));
  std::vector<int> seen;
  ASSERT_EQ(zip_compress(root, tmp / "out.zip",
                         [&](int p) {
                           seen.push_back(p);
                           // Returning 1 lets the archive go on.
                           return 1;
                         }),
            1);
  ASSERT_EQ(seen.size(), 100u);
  // Each value is the share of entries done in percent, truncated: the first of 100 gives 1 and
  // the 33rd gives 33.
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[28], 28) << "29 of 100 is 28.999... in double precision";
  EXPECT_EQ(seen[32], 33);
  EXPECT_EQ(seen.back(), 100);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(checked_archive(tmp / "out.zip").members.size(), 100u);
}

TEST(ZipLayout, StopFinishesWithRemainingFolderEntriesOnly) {
  TempFolder tmp;
  const std::string root = tmp / "stop";
  make_folder(root);
  ASSERT_TRUE(write_file(join_path(root, "f1"), "1"));
  ASSERT_TRUE(write_file(join_path(root, "f2"), "2"));
  make_folder(join_path(root, "s1"));
  ASSERT_TRUE(write_file(join_path(join_path(root, "s1"), "inner"), "3"));
  make_folder(join_path(root, "s2"));
  std::vector<int> seen;
  ASSERT_EQ(zip_compress(root, tmp / "out.zip",
                         [&](int p) {
                           seen.push_back(p);
                           // Returning 0 stops the archive after the entry just reported; the
                           // remaining folder entries are still written and still reported, and
                           // the call still gives 1.
                           return 0;
                         }),
            1);
  Archive a = checked_archive(tmp / "out.zip");
  std::vector<std::string> names = names_of(a);
  ASSERT_EQ(names.size(), 3u);
  // Files within a folder come in no fixed order, so either file may be first; the other file and
  // s1/inner are left out.
  EXPECT_TRUE(names[0] == "f1" || names[0] == "f2") << names[0];
  std::set<std::string> rest(names.begin() + 1, names.end());
  EXPECT_EQ(rest, (std::set<std::string>{"s1/", "s2/"}));
  EXPECT_EQ(seen.size(), 3u);
  // The first call follows one entry of the five (f1, f2, s1/, s1/inner, s2/), that is 20 percent.
  EXPECT_EQ(seen[0], 20);
}

TEST(ZipLayout, SingleFileArchivesCallNoObserver) {
  TempFolder tmp;
  ASSERT_TRUE(write_file(tmp / "a.txt", "a"));
  int calls = 0;
  EXPECT_EQ(zip_compress(tmp / "a.txt", tmp / "out.zip", [&](int) { return ++calls, 1; }), 1);
  EXPECT_EQ(calls, 0);
}

TEST(ZipFailures, BadInputGivesMinusOneAndCreatesNothing) {
  TempFolder tmp;
  ASSERT_TRUE(write_file(tmp / "a.txt", "a"));
  // Empty paths and missing sources give -1, and no archive file is created.
  EXPECT_EQ(zip_compress("", tmp / "x.zip"), -1);
  EXPECT_EQ(zip_compress(tmp / "a.txt", ""), -1);
  EXPECT_EQ(zip_compress(tmp / "missing.txt", tmp / "x.zip"), -1);
  EXPECT_EQ(zip_compress(tmp / "missing", tmp / "x.zip"), -1);
  EXPECT_FALSE(exists(tmp / "x.zip"));
}

TEST(ZipFailures, ArchiveThatCannotBeCreated) {
  TempFolder tmp;
  ASSERT_TRUE(write_file(tmp / "a.txt", "a"));
  make_folder(tmp / "dir.zip");
  // 0 when the archive cannot be created: its folder is missing, and is not created, or its name
  // is a folder; the source stays intact.
  EXPECT_EQ(zip_compress(tmp / "a.txt", join_path(tmp / "no-such-folder", "x.zip")), 0);
  EXPECT_FALSE(exists(tmp / "no-such-folder"));
  EXPECT_EQ(zip_compress(tmp / "a.txt", tmp / "dir.zip"), 0);
  // Here the source folder holds the folder at the archive's name.
  EXPECT_EQ(zip_compress(tmp.path(), tmp / "dir.zip"), 0);
  EXPECT_EQ(read_file(tmp / "a.txt"), "a");
}

TEST(ZipFailures, SourceThatIsTheArchivePathIsLeftAlone) {
  TempFolder tmp;
  ASSERT_TRUE(write_file(tmp / "a.zip", "precious"));
  // Source and archive at the same path give 0 and leave the file's bytes as they were.
  EXPECT_EQ(zip_compress(tmp / "a.zip", tmp / "a.zip"), 0);
  EXPECT_EQ(read_file(tmp / "a.zip"), "precious");
}

TEST(ZipFailures, ArchiveInsideTheFolderFailsAtItselfAndLeavesNothing) {
  TempFolder tmp;
  const std::string root = tmp / "self";
  make_folder(root);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(write_file(join_path(root, numbered("f", i)), std::string(100, 'a' + i)));
  const std::string archive = join_path(root, "self.zip");
  // The archive would be written inside its own source folder; the call gives 0 and the folder
  // keeps only its five files.
  EXPECT_EQ(zip_compress(root, archive), 0);
  expect_nothing_left(root, archive);
  EXPECT_EQ(list_folder(root).size(), 5u);
}

// Whatever is at the archive's name stays as it was: another archive, a
// link planted there (not written through) or a second name of an original
// (not emptied).
TEST(ZipFailures, NothingAtTheArchivePathIsEverReplaced) {
  TempFolder tmp;
  ASSERT_TRUE(write_file(tmp / "long.txt", text_of(100000)));
  ASSERT_TRUE(write_file(tmp / "short.txt", "s"));
  ASSERT_TRUE(write_file(tmp / "original.txt", "the only copy"));
  ASSERT_EQ(zip_compress(tmp / "long.txt", tmp / "out.zip"), 1);
  const std::string first = read_file(tmp / "out.zip").value_or("");
  // An archive already at the name is kept byte for byte and the call gives 0.
  EXPECT_EQ(zip_compress(tmp / "short.txt", tmp / "out.zip"), 0);
  EXPECT_EQ(read_file(tmp / "out.zip"), first);
  EXPECT_EQ(names_of(checked_archive(tmp / "out.zip")), std::vector<std::string>{"long.txt"});
#ifndef _WIN32
  // A symlink to a file, a dangling symlink and a hard link are each refused; neither original.txt
  // nor the dangling target is written.
  ASSERT_EQ(symlink((tmp / "original.txt").c_str(), (tmp / "link.zip").c_str()), 0);
  ASSERT_EQ(symlink((tmp / "nothing-yet.txt").c_str(), (tmp / "dangling.zip").c_str()), 0);
  ASSERT_EQ(link((tmp / "original.txt").c_str(), (tmp / "hard.zip").c_str()), 0);
  for (const char* planted : {"link.zip", "dangling.zip", "hard.zip"}) {
    EXPECT_EQ(zip_compress(tmp / "short.txt", tmp / planted), 0) << planted;
  }
  EXPECT_EQ(read_file(tmp / "original.txt"), "the only copy");
  EXPECT_FALSE(exists(tmp / "nothing-yet.txt"));
#endif
  // No temporary file with .partial- in its name is left behind.
  for (const std::string& name : list_folder(tmp.path())) EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
}

TEST(ZipFailures, PathsHoldingANulAreRefused) {
  TempFolder tmp;
  ASSERT_TRUE(write_file(tmp / "a.txt", "a"));
  make_folder(tmp / "cut");
  const std::string nul(1, '\0');
  // Cut at the NUL, each would name an existing file or folder.
  EXPECT_EQ(zip_compress(tmp / "a.txt", tmp / ("cut" + nul + "x.zip")), -1);
  EXPECT_EQ(zip_compress(tmp / ("a.txt" + nul + "junk"), tmp / "x.zip"), -1);
  // Nothing is created: no archive, nothing in cut, and tmp still holds only a.txt and cut.
  EXPECT_FALSE(exists(tmp / "x.zip"));
  EXPECT_EQ(list_folder(tmp / "cut").size(), 0u);
  EXPECT_EQ(list_folder(tmp.path()).size(), 2u);
}

}  // namespace
