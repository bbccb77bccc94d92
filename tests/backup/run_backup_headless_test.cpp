// The run without any user interface, as a program without windows would call
// it: the front end's progress windows are not there without a QApplication.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/progress_window.h"
#include "backup/run_backup.h"
#include "base/program.h"
#include "shell/shell.h"
#include "support/fs.h"
#include "support/mounts.h"
#include "support/zip_reader.h"

namespace tamsel {
namespace {

// Archives beside the item; asks the front end for its progress windows.
class HeadlessHost final : public BackupRunHost {
 public:
  Location location() const override { return Location::Default; }
  Compression compression() const override { return Compression::Archive; }
  Text custom_folder() const override { return Text(); }
  void show_status(const Text& line) override { status = line; }
  std::unique_ptr<Progress> open_progress(ProgressKind kind, const Text& item_name) override {
    std::unique_ptr<Progress> window = open_progress_window(kind, item_name);
    EXPECT_EQ(window, nullptr);
    ++asked;
    return window;
  }
  Text status;
  int asked = 0;
};

// Without a window the archives are written all the same, on the run's own
// thread: a folder and a single file.
TEST(HeadlessRun, ArchivesWithoutApplicationObject) {
  test::TempFolder scratch;
  Text folder = scratch.path() + "/photos";
  ASSERT_TRUE(test::make_folder(folder));
  ASSERT_TRUE(test::write_file(folder + "/a.jpg", "jpeg"));
  Text file = scratch.path() + "/report.txt";
  ASSERT_TRUE(test::write_file(file, std::string(100000, 'r')));
  HeadlessHost host;
  std::vector<Text> opened;
  ProgramScope scope;
  program().open_hook = [&opened](const Text& target) { opened.push_back(target); };

  EXPECT_EQ(open_progress_window(ProgressKind::Archive, "photos"), nullptr);
  EXPECT_EQ(open_progress_window(ProgressKind::Copy, "photos"), nullptr);
  run_backup(std::vector<Text>{folder, file}, host);

  EXPECT_EQ(host.asked, 2);
  EXPECT_EQ(host.status, "备份：成功！");
  EXPECT_EQ(opened, (std::vector<Text>{scratch.path() + "/photosbak", scratch.path() + "/reportbak"}));
  EXPECT_EQ(test::list_folder(scratch.path() + "/photosbak").size(), 1u);
  const std::vector<Text> archives = test::list_folder(scratch.path() + "/reportbak");
  ASSERT_EQ(archives.size(), 1u);
  const test::Archive archive = test::read_zip(scratch.path() + "/reportbak/" + archives[0]);
  ASSERT_TRUE(archive.ok);
  const test::Member* member = test::find_member(archive, "report.txt");
  ASSERT_NE(member, nullptr);
  EXPECT_TRUE(member->data_ok);
  EXPECT_EQ(member->content, std::string(100000, 'r'));
}

// A backup whose progress answers "stop" fails at once, a plain copy and an
// archive alike, even while its thread is stuck in a file system that takes
// seconds to answer a read; the thread removes what it made once it gets
// back.
// Its progress answers "stop" once the backup's temporary is in the folder.
class CancellingHost final : public BackupRunHost {
 public:
  CancellingHost(Compression compression, const Text& folder) : compression_(compression), folder_(folder) {}
  Location location() const override { return Location::Default; }
  Compression compression() const override { return compression_; }
  Text custom_folder() const override { return Text(); }
  void show_status(const Text& line) override { status = line; }
  void show_failures(const Text& text) override { details = text; }
  std::unique_ptr<Progress> open_progress(ProgressKind, const Text&) override {
    struct Stop final : Progress {
      explicit Stop(const Text& folder) : folder(folder) {}
      bool update(const ProgressState&) override { return test::list_folder(folder).empty(); }
      Text folder;
    };
    return std::make_unique<Stop>(folder_);
  }
  Text status;
  Text details;

 private:
  Compression compression_;
  Text folder_;
};

TEST(HeadlessRun, ACancelledBackupFailsAtOnceWhileItsThreadIsStuck) {
  test::FaultFs share({"--slow=big.bin@4000"});
  REQUIRE_MOUNTED(share);
  ASSERT_TRUE(test::write_file(share / "big.bin", std::string(1 << 20, 'b')));
  for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
    SCOPED_TRACE(compression == Compression::PlainCopy ? "plain copy" : "archive");
    test::TempFolder scratch;
    const Text item = scratch.path() + "/big.bin";
    ASSERT_EQ(symlink((share / "big.bin").c_str(), item.c_str()), 0);
    const Text folder = scratch.path() + "/bigbak";
    CancellingHost host(compression, folder);
    ProgramScope scope;
    program().open_hook = [](const Text&) {};
    run_backup(std::vector<Text>{item}, host);
    EXPECT_EQ(host.status, "备份：失败！");
    EXPECT_EQ(host.details, "big.bin：已取消");
    // Still stuck in its first read: its temporary is there.
    std::vector<Text> names = test::list_folder(folder);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find(".partial-"), Text::npos);
    for (int i = 0; i < 300 && !names.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      names = test::list_folder(folder);
    }
    EXPECT_EQ(names, std::vector<Text>{}) << "removed once the thread got back";
  }
}

// A file that is rewritten at every read, however often it is read again,
// fails its backup, plain copy and archive alike, and the StatusLine's
// details say so.
TEST(HeadlessRun, AFileThatNeverHoldsStillFailsAndSaysSo) {
  test::FaultFs share({"--rewritten=doc.txt@9"});
  REQUIRE_MOUNTED(share);
  ASSERT_TRUE(test::write_file(share / "doc.txt", std::string(3 << 20, 'o')));
  for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
    SCOPED_TRACE(compression == Compression::PlainCopy ? "plain copy" : "archive");
    test::TempFolder scratch;
    const Text item = scratch.path() + "/doc.txt";
    ASSERT_EQ(symlink((share / "doc.txt").c_str(), item.c_str()), 0);
    CancellingHost host(compression, scratch.path() + "/none");  // never stops it
    ProgramScope scope;
    program().open_hook = [](const Text&) {};
    run_backup(std::vector<Text>{item}, host);
    EXPECT_EQ(host.status, "备份：失败！");
    EXPECT_EQ(host.details, "doc.txt：备份时文件一直在被修改");
    EXPECT_EQ(test::list_folder(scratch.path() + "/docbak"), std::vector<Text>{});
  }
}

}  // namespace
}  // namespace tamsel
