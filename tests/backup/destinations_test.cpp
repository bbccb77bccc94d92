// Backups onto the places users keep them: an exFAT and an NTFS stick (loop
// devices through exfat-fuse and ntfs-3g) and a network share (sshfs to an
// sshd on 127.0.0.1), each a real file system mounted afresh for every test
// and picked as the custom folder. The run is the program's own, without
// windows; only the file manager that would open the folders is recorded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backup/run_backup.h"
#include "base/clock.h"
#include "base/program.h"
#include "fixture.h"
#include "shell/shell.h"
#include "support/fs.h"
#include "support/mounts.h"
#include "support/process.h"
#include "support/zip_reader.h"
#include "support/zip_readers.h"

namespace tamsel {
namespace {

constexpr std::size_t kStickSize = std::size_t{16} << 20;

struct Destination {
  const char* name;
  std::function<std::unique_ptr<test::Mount>()> mount;
  bool holds_links;  // links and special files as themselves
  bool holds_fifos;
  std::vector<Text> refused;  // names it cannot hold, each in a tree of its own
};

std::ostream& operator<<(std::ostream& out, const Destination& d) { return out << d.name; }

const Destination kDestinations[] = {
    {"exFAT",
     [] { return std::make_unique<test::ExfatStick>(kStickSize); },
     false,
     false,
     // Characters Windows forbids, a name that is not UTF-8, and two names
     // that differ only in case (exFAT ignores case).
     {"a:b.txt", "what?.txt", "\xff\xfe.txt", "Read.me|READ.ME"}},
    {"NTFS", [] { return std::make_unique<test::NtfsStick>(kStickSize); }, true, true, {"\xff\xfe.txt"}},
    {"sshfs", [] { return std::make_unique<test::SshShare>(kStickSize); }, true, false, {}},
};

// Custom location into the mounted destination; the compression as set.
class Host final : public BackupRunHost {
 public:
  explicit Host(const Text& custom) : custom_(custom) {}
  Location location() const override { return Location::Custom; }
  Compression compression() const override { return compression_; }
  Text custom_folder() const override { return custom_; }
  void show_status(const Text& line) override { status = line; }
  void show_failures(const Text& text) override { details = text; }
  std::unique_ptr<Progress> open_progress(ProgressKind, const Text&) override { return nullptr; }
  Compression compression_ = Compression::PlainCopy;
  Text status;
  Text details;

 private:
  Text custom_;
};

// What a tree holds, by path below it: "F" and the content, "D", "L" and the
// link's text, or "P" for a fifo.
using Snapshot = std::map<Text, Text>;

void take_snapshot(const Text& root, const Text& rel, Snapshot& out) {
  for (const Text& name : test::list_folder(rel.empty() ? root : root + "/" + rel)) {
    const Text r = rel.empty() ? name : rel + "/" + name;
    const Text path = root + "/" + r;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      out[r] = "?";
    } else if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = readlink(path.c_str(), target, sizeof target);
      out[r] = "L" + Text(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    } else if (S_ISDIR(st.st_mode)) {
      out[r] = "D";
      take_snapshot(root, r, out);
    } else if (S_ISFIFO(st.st_mode)) {
      out[r] = "P";
    } else {
      out[r] = "F" + test::read_file(path).value_or("(unreadable)");
    }
  }
}

Snapshot snapshot(const Text& root) {
  Snapshot s;
  take_snapshot(root, Text(), s);
  return s;
}

// The same tree as it reads through every link: what an archive holds, and
// a copy onto a destination without links.
Snapshot followed_snapshot(const Snapshot& source) {
  Snapshot s;
  for (const auto& [rel, what] : source) {
    if (what[0] != 'L' && what[0] != 'P') s[rel] = what;
  }
  s["link-file"] = source.at("文档/报告 2024.txt");
  s["link-outside"] = "D";
  s["link-outside/a.txt"] = "Foutside a";
  s["link-outside/sub"] = "D";
  s["link-outside/sub/b.txt"] = "Foutside b";
  // The tree itself, reached again: its folder, nothing below it.
  s["link-loop"] = "D";
  return s;
}

Text shown(const Text& what) {
  if (what.size() <= 40) return what;
  return what.substr(0, 40) + "... (" + std::to_string(what.size()) + " bytes)";
}

// "" when the snapshots agree, else each path that differs.
Text differences(const Snapshot& got, const Snapshot& want) {
  Text out;
  for (const auto& [rel, what] : want) {
    const auto it = got.find(rel);
    if (it == got.end()) {
      out += "missing " + rel + "\n";
    } else if (it->second != what) {
      out += rel + ": " + shown(it->second) + " instead of " + shown(what) + "\n";
    }
  }
  for (const auto& [rel, what] : got) {
    if (!want.count(rel)) out += "unexpected " + rel + ": " + shown(what) + "\n";
  }
  return out;
}

Snapshot archive_snapshot(const Text& path) {
  Snapshot s;
  const test::Archive archive = test::read_zip(path);
  EXPECT_TRUE(archive.ok) << archive.error;
  for (const test::Member& m : archive.members) {
    EXPECT_TRUE(m.data_ok) << m.central.name;
    Text name = m.central.name;
    if (!name.empty() && name.back() == '/') {
      name.pop_back();
      s[name] = "D";
    } else {
      s[name] = "F" + m.content;
    }
  }
  return s;
}

class Destinations : public ::testing::TestWithParam<Destination> {
 protected:
  void SetUp() override {
    mount_ = GetParam().mount();
    REQUIRE_MOUNTED(*mount_);
    host_ = std::make_unique<Host>(mount_->path());
    program().open_hook = [this](const Text& target) { opened_.push_back(target); };
    make_tree();
  }

  // Links to a file, to a folder outside, back to the tree itself and to
  // nothing; a fifo; empty folder and file; multi-byte names; files of
  // several of the archive writer's blocks.
  void make_tree() {
    ASSERT_TRUE(test::make_folder(tree_));
    ASSERT_TRUE(test::make_folder(tree_ + "/empty"));
    ASSERT_TRUE(test::write_file(tree_ + "/empty.txt", ""));
    ASSERT_TRUE(test::make_folder(tree_ + "/文档"));
    ASSERT_TRUE(test::make_folder(tree_ + "/文档/深 层"));
    Text report;
    for (int i = 0; i < 2000; ++i) report += "报告第" + std::to_string(i) + "行\n";
    ASSERT_TRUE(test::write_file(tree_ + "/文档/报告 2024.txt", report));
    ASSERT_TRUE(test::write_file(tree_ + "/文档/深 层/数据.bin", ziptest::pattern(300000, 7, false)));
    ASSERT_TRUE(test::write_file(tree_ + "/big.txt", ziptest::pattern(700000, 8, true)));
    ASSERT_TRUE(test::make_folder(outside_));
    ASSERT_TRUE(test::make_folder(outside_ + "/sub"));
    ASSERT_TRUE(test::write_file(outside_ + "/a.txt", "outside a"));
    ASSERT_TRUE(test::write_file(outside_ + "/sub/b.txt", "outside b"));
    ASSERT_EQ(symlink("文档/报告 2024.txt", (tree_ + "/link-file").c_str()), 0);
    ASSERT_EQ(symlink("../outside", (tree_ + "/link-outside").c_str()), 0);
    ASSERT_EQ(symlink(".", (tree_ + "/link-loop").c_str()), 0);
    ASSERT_EQ(symlink("missing", (tree_ + "/dangling").c_str()), 0);
    ASSERT_EQ(mkfifo((tree_ + "/pipe").c_str(), 0644), 0);
  }

  void back_up(const Text& item, Compression compression) {
    host_->compression_ = compression;
    host_->status.clear();
    run_backup(std::vector<Text>{item}, *host_);
  }

  // The backups in an item's backup folder, hidden names included.
  std::vector<Text> backups(const Text& folder_name) const {
    return test::list_folder(mount_->path() + "/allvorinbak/" + folder_name);
  }
  Text backup(const Text& folder_name, const Text& name) const {
    return mount_->path() + "/allvorinbak/" + folder_name + "/" + name;
  }

  // Where the destination keeps a path of the mount. sshfs answers EPERM
  // when asked for a link that climbs out of its folder ("../outside"),
  // which the server holds all the same; what the server holds counts.
  Text stored(const Text& path) const {
    const auto* share = dynamic_cast<const test::SshShare*>(mount_.get());
    return share == nullptr ? path : share->served() + path.substr(mount_->path().size());
  }

  static LocalTime fixed_time() { return {2024, 1, 5, 9, 3, 7}; }
  const Text stamp_ = "2024年01月05日09时03分07秒";

  ProgramScope scope_;  // a context of this test's own
  std::unique_ptr<test::Mount> mount_;
  std::unique_ptr<Host> host_;
  std::vector<Text> opened_;
  test::TempFolder scratch_;
  const Text tree_ = scratch_ / "tree";
  const Text outside_ = scratch_ / "outside";
};

TEST_P(Destinations, PlainCopyAndArchiveOfATreeHoldEverything) {
  program().clock = &fixed_time;
  const Snapshot source = snapshot(tree_);
  const Snapshot followed = followed_snapshot(source);

  back_up(tree_, Compression::PlainCopy);
  EXPECT_EQ(host_->status, "备份：成功！");
  Snapshot expected = source;
  if (!GetParam().holds_links) {
    expected = followed;
  } else if (!GetParam().holds_fifos) {
    expected.erase("pipe");
  }
  EXPECT_EQ(differences(snapshot(stored(backup("treebak", "tree" + stamp_))), expected), "");

  back_up(tree_, Compression::Archive);
  EXPECT_EQ(host_->status, "备份：成功！");
  const Text archive = backup("treebak", "tree" + stamp_ + ".zip");
  EXPECT_EQ(differences(archive_snapshot(archive), followed), "");
  EXPECT_EQ(test::unzip_problem(archive), "");
  EXPECT_EQ(test::sevenzip_problem(archive), "");

  EXPECT_EQ(backups("treebak"), (std::vector<Text>{"tree" + stamp_, "tree" + stamp_ + ".zip"}));
  EXPECT_EQ(opened_, (std::vector<Text>(2, mount_->path() + "/allvorinbak/treebak")));
}

// Two backups of one item within one second: the second takes " (2)", the
// first stays as it was. For a file and a folder, copied and archived.
TEST_P(Destinations, TwoBackupsInOneSecondStandSideBySide) {
  program().clock = &fixed_time;
  const Text file = scratch_ / "report.txt";
  ASSERT_TRUE(test::write_file(file, "first"));
  back_up(file, Compression::PlainCopy);
  back_up(file, Compression::Archive);
  ASSERT_TRUE(test::write_file(file, "second"));
  back_up(file, Compression::PlainCopy);
  back_up(file, Compression::Archive);
  EXPECT_EQ(host_->status, "备份：成功！");
  const Text t = "report" + stamp_;
  EXPECT_EQ(backups("reportbak"), (std::vector<Text>{t + " (2).txt", t + " (2).zip", t + ".txt", t + ".zip"}));
  EXPECT_EQ(test::read_file(backup("reportbak", t + ".txt")), "first");
  EXPECT_EQ(test::read_file(backup("reportbak", t + " (2).txt")), "second");
  EXPECT_EQ(archive_snapshot(backup("reportbak", t + ".zip")), (Snapshot{{"report.txt", "Ffirst"}}));
  EXPECT_EQ(archive_snapshot(backup("reportbak", t + " (2).zip")), (Snapshot{{"report.txt", "Fsecond"}}));

  const Text folder = scratch_ / "photos";
  ASSERT_TRUE(test::make_folder(folder));
  ASSERT_TRUE(test::write_file(folder + "/a.jpg", "a"));
  back_up(folder, Compression::PlainCopy);
  back_up(folder, Compression::PlainCopy);
  EXPECT_EQ(host_->status, "备份：成功！");
  const Text p = "photos" + stamp_;
  EXPECT_EQ(backups("photosbak"), (std::vector<Text>{p, p + " (2)"}));
  EXPECT_EQ(test::read_file(backup("photosbak", p + " (2)/a.jpg")), "a");
}

// A full destination: every kind of backup fails and leaves nothing, not
// even its hidden temporary.
TEST_P(Destinations, AFullDestinationFailsAndLeavesNothing) {
  const Text big = scratch_ / "big.bin";
  ASSERT_TRUE(test::write_file(big, ziptest::pattern(4u << 20, 3, false)));
  // Fill the destination up to its last megabyte or so.
  const Text filler = mount_->path() + "/filler";
  {
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string block(1u << 20, 'x');
    for (int i = 0; i < 64 && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0;
         ++i) {
    }
    std::fclose(f);
  }
  for (const Text& item : {big, tree_}) {
    for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
      SCOPED_TRACE(item + (compression == Compression::Archive ? " archived" : " copied"));
      // The tree's big files do not fit either once the big file is there.
      ASSERT_TRUE(test::write_file(tree_ + "/more.bin", ziptest::pattern(3u << 20, 4, false)));
      back_up(item, compression);
      EXPECT_EQ(host_->status, "备份：失败！");
      EXPECT_EQ(host_->details, last_element(item) + "：备份位置空间不足");
      const Text folder = item == big ? "bigbak" : "treebak";
      EXPECT_EQ(backups(folder), std::vector<Text>());
    }
  }
}

// Names the destination cannot hold fail a plain copy whole, with nothing
// left behind; the archive holds them as names of members.
TEST_P(Destinations, ANameTheDestinationRefusesFailsThePlainCopyOnly) {
  if (GetParam().refused.empty()) GTEST_SKIP() << "every name that Linux allows is held here";
  for (const Text& names : GetParam().refused) {
    SCOPED_TRACE(names);
    const Text folder = scratch_ / "odd";
    ASSERT_TRUE(test::remove_tree(folder) || !test::exists(folder));
    ASSERT_TRUE(test::make_folder(folder));
    ASSERT_TRUE(test::write_file(folder + "/fine.txt", "fine"));
    std::size_t start = 0;
    for (std::size_t bar = names.find('|'); start != Text::npos; bar = names.find('|', start)) {
      const Text name = names.substr(start, bar == Text::npos ? Text::npos : bar - start);
      ASSERT_TRUE(test::write_file(folder + "/" + name, name));
      start = bar == Text::npos ? bar : bar + 1;
    }
    back_up(folder, Compression::PlainCopy);
    EXPECT_EQ(host_->status, "备份：失败！");
    std::vector<Text> left = backups("oddbak");
    for (const Text& name : left) EXPECT_NE(name.find(".zip"), Text::npos) << name;
    back_up(folder, Compression::Archive);
    EXPECT_EQ(host_->status, "备份：成功！");
  }
}

// An item whose name has 255 bytes, the most a name may have: its backups
// take a shortened stem and keep the TimeText and extension.
TEST_P(Destinations, AnItemWhoseNameIsAtTheLimitIsBackedUp) {
  program().clock = &fixed_time;
  const Text name = Text(251, 'n') + ".txt";
  const Text file = scratch_ / name;
  ASSERT_TRUE(test::write_file(file, "long"));
  back_up(file, Compression::PlainCopy);
  EXPECT_EQ(host_->status, "备份：成功！");
  back_up(file, Compression::Archive);
  EXPECT_EQ(host_->status, "备份：成功！");
  const Text folder = Text(251, 'n') + "bak";
  const Text stem = Text(255 - stamp_.size() - 4, 'n');
  EXPECT_EQ(backups(folder), (std::vector<Text>{stem + stamp_ + ".txt", stem + stamp_ + ".zip"}));
  EXPECT_EQ(test::read_file(backup(folder, stem + stamp_ + ".txt")), "long");
  EXPECT_EQ(archive_snapshot(backup(folder, stem + stamp_ + ".zip")), (Snapshot{{name, "Flong"}}));
}

INSTANTIATE_TEST_SUITE_P(RealFileSystems, Destinations, ::testing::ValuesIn(kDestinations),
                         [](const auto& info) { return Text(info.param.name); });

}  // namespace
}  // namespace tamsel

namespace tamsel {
namespace {

// An append-only backup folder (chattr +a on ext4) lets names be made but
// never renamed or removed: a backup there fails before it writes anything,
// and the folder holds afterwards exactly what it held before.
TEST(AppendOnlyFolder, GetsNothingFromAFailedBackup) {
  test::Ext4Loop disk(std::size_t{32} << 20);
  REQUIRE_MOUNTED(disk);
  ASSERT_TRUE(test::make_folder(disk / "custom"));
  ASSERT_TRUE(test::make_folder(disk / "custom/allvorinbak"));
  test::TempFolder tmp;
  ASSERT_TRUE(test::write_file(tmp / "report.txt", "report"));
  ASSERT_TRUE(test::make_folder(tmp / "report"));
  ASSERT_TRUE(test::write_file(tmp / "report/a.txt", "a"));
  const Text folder = disk / "custom/allvorinbak/reportbak";
  ASSERT_TRUE(test::make_folder(folder));
  ASSERT_TRUE(test::write_file(folder + "/earlier.txt", "kept"));
  ASSERT_EQ(test::run_program({"chattr", "+a", folder}).status, 0);

  Host host(disk / "custom");
  program().open_hook = [](const Text&) {};
  for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
    host.compression_ = compression;
    for (const Text& item : {tmp / "report.txt", tmp / "report"}) {
      SCOPED_TRACE(item);
      run_backup(std::vector<Text>{item}, host);
      EXPECT_EQ(host.status, "备份：失败！");
      EXPECT_EQ(test::list_folder(folder), std::vector<Text>{"earlier.txt"});
    }
  }
  program().open_hook = nullptr;
  test::run_program({"chattr", "-a", folder});
}

}  // namespace
}  // namespace tamsel
