// The backup run end to end: real items in temporary folders, the real copy,
// archive writer, folder services and progress windows; only the file manager
// that would open each backup folder is replaced by a recorder. The run's
// host is a small one over in-memory controls, and the front end's own
// (src/app/wiring.cpp) where the drop comes through the drop event.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "app/main_window_run_host.h"
#include "backup/names.h"
#include "backup/run_backup.h"
#include "base/clock.h"
#include "base/controls.h"
#include "base/events.h"
#include "base/program.h"
#include "settings/settings_handlers.h"
#include "shell/shell.h"
#include "support/fs.h"
#include "support/zip_reader.h"
#ifndef _WIN32
#include "support/mounts.h"
#endif

#ifdef _WIN32
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include "app/drop_target_win32.h"
#include "app/main_window_win32.h"
#include "base/handles_win32.h"
#include "base/program_folder.h"
#include "base/wide_win32.h"
#include "data_object_win32.h"
#include "support/window_text_win32.h"
#else
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "app/main_window_qt.h"
#endif

namespace tamsel {
namespace {

using test::exists;
using test::is_dir;
using test::list_folder;
using test::make_folder;
using test::read_file;
using test::write_file;

const Text kTime = "2024年01月05日09时03分07秒";
const Text kSucceeded = "备份：成功！";
const Text kFailed = "备份：失败！";
const Text kCredit = "credit line";
#ifdef _WIN32
const Text kFullWidthSpace = "\xA1\xA1";  // in code page 936
#else
const Text kFullWidthSpace = "\xE3\x80\x80";
#endif

LocalTime pinned_clock() { return LocalTime{2024, 1, 5, 9, 3, 7}; }

Text list_of(const std::vector<Text>& paths) {
  Text list;
  for (const Text& p : paths) list += p + "\r\n";
  return list;
}

bool is_zip(const Text& path) { return test::read_zip(path).ok; }

// The archive has a member of that name.
bool holds(const Text& path, const Text& name) {
  const test::Archive archive = test::read_zip(path);
  return archive.ok && test::find_member(archive, name) != nullptr;
}

// A folder with one file and one folder tree to back up, and a custom folder.
struct Items {
  test::TempFolder scratch;
  Text docs = join_path(scratch.path(), "docs");
  Text file = join_path(docs, "报告.txt");
  Text folder = join_path(docs, "photos");
  Text store = join_path(scratch.path(), "store");

  Items() {
    make_folder(docs);
    write_file(file, "report body");
    make_folder(folder);
    write_file(join_path(folder, "a.jpg"), "jpeg bytes");
    make_folder(join_path(folder, "sub"));
    write_file(join_path(join_path(folder, "sub"), "b.txt"), "nested");
    make_folder(store);
  }
  Text base() const { return join_path(store, "allvorinbak") + kSeparator; }
};

// The front end's host over the controls, noting every progress window the
// run asks for.
class ControlsHost final : public MainWindowRunHost {
 public:
  std::unique_ptr<Progress> open_progress(ProgressKind kind, const Text& item_name) override {
    opened_progress.push_back({kind, item_name});
    if (on_open_progress) on_open_progress();
    return MainWindowRunHost::open_progress(kind, item_name);
  }

  struct Opened {
    ProgressKind kind;
    Text item_name;
    bool operator==(const Opened&) const = default;
  };
  std::vector<Opened> opened_progress;
  // Runs as each item's writing is about to start, its temporary name chosen.
  std::function<void()> on_open_progress;
};

// Attaches the front end's own drop handler (src/app/wiring.cpp, with its
// host over the MainWindow's controls) and none of the other handlers that
// attach_handlers brings: the settings would read the user's set.ini.
void attach_wired_drop_handler() {
  MainWindowEvents others = program().events;
  attach_handlers();
  others.dropped = program().events.dropped;
  program().events = others;
}

// The state of an archive: bytes and entries done of those it has.
ProgressState archive_state(std::uint64_t bytes_done, std::uint64_t bytes_total, std::uint64_t entries_done,
                            std::uint64_t entries_total) {
  ProgressState state;
  state.done = {entries_done, bytes_done};
  state.total = {entries_total, bytes_total};
  return state;
}

// Pseudo-random words from a vocabulary of a few thousand, in lines: made
// fast, and slow to deflate at level 8 (some seconds for 200 MB even on two
// threads).
bool write_words(const Text& path, std::uint64_t size) {
  std::uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  std::vector<std::string> vocabulary(4096);
  for (std::string& word : vocabulary) {
    const std::uint64_t length = 2 + next() % 8;
    for (std::uint64_t i = 0; i < length; ++i) word += static_cast<char>('a' + next() % 26);
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  std::string chunk;
  for (std::uint64_t written = 0; written < size; written += chunk.size()) {
    chunk.clear();
    while (chunk.size() < (1u << 20)) {
      const std::uint64_t pick = next();
      chunk += vocabulary[pick % vocabulary.size()];
      chunk += pick % 11 == 0 ? '\n' : ' ';
    }
    if (std::fwrite(chunk.data(), 1, chunk.size(), file.get()) != chunk.size()) return false;
  }
  return std::fclose(file.release()) == 0;
}

class RunBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    program().controls = &controls_;
    program().open_hook = [this](const Text& target) {
      opened_.push_back(target);
      if (after_open_) after_open_(opened_.size());
    };
    program().clock = pinned_clock;
    controls_.set_caption(Control::标签4, kCredit);
    choose(Location::Default, Compression::PlainCopy);
  }

  void choose(Location location, Compression compression) {
    controls_.set_selected(Control::单选框3, location == Location::Default);
    controls_.set_selected(Control::单选框4, location == Location::Custom);
    controls_.set_selected(Control::单选框1, compression == Compression::PlainCopy);
    controls_.set_selected(Control::单选框2, compression == Compression::Archive);
  }
  Text status() const { return controls_.caption(Control::标签4); }
  void run_backup(const Text& drop_list) { tamsel::run_backup(drop_list, host_); }

  ProgramScope scope_;  // first made, last gone: a context of this test's own
  MemoryControls controls_;
  ControlsHost host_;
  std::vector<Text> opened_;
  std::function<void(std::size_t)> after_open_;  // runs after the n-th folder was opened
};

TEST_F(RunBackup, EveryRowOfTheDecisionTable) {
  struct Row {
    Location location;
    Compression compression;
    bool folder;
    const char* folder_name;  // BackupFolder, inside docs or the custom base
    Text name;                // BackupName
  };
  const Row rows[] = {
      {Location::Default, Compression::PlainCopy, true, "photosbak", "photos" + kTime},
      {Location::Default, Compression::PlainCopy, false, "报告bak", "报告" + kTime + ".txt"},
      {Location::Default, Compression::Archive, true, "photosbak", "photos" + kTime + ".zip"},
      {Location::Default, Compression::Archive, false, "报告bak", "报告" + kTime + ".zip"},
      {Location::Custom, Compression::PlainCopy, true, "photosbak", "photos" + kTime},
      {Location::Custom, Compression::PlainCopy, false, "报告bak", "报告" + kTime + ".txt"},
      {Location::Custom, Compression::Archive, true, "photosbak", "photos" + kTime + ".zip"},
      {Location::Custom, Compression::Archive, false, "报告bak", "报告" + kTime + ".zip"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Text(row.folder_name) + " " + row.name);
    Items items;
    opened_.clear();
    controls_.set_caption(Control::标签4, kCredit);
    controls_.set_caption(Control::标签1, items.store);
    choose(row.location, row.compression);
    ASSERT_FALSE(exists(join_path(items.store, "allvorinbak")));

    run_backup(row.folder ? items.folder : items.file);

    Text folder =
        row.location == Location::Default ? join_path(items.docs, row.folder_name) : items.base() + row.folder_name;
    Text target = join_path(folder, row.name);
    EXPECT_EQ(list_folder(folder), std::vector<Text>{row.name});
    EXPECT_EQ(opened_, std::vector<Text>{folder});
    EXPECT_EQ(status(), kSucceeded);
    if (row.compression == Compression::Archive) {
      EXPECT_TRUE(is_zip(target));
      EXPECT_TRUE(holds(target, row.folder ? "a.jpg" : "报告.txt"));
    } else if (row.folder) {
      EXPECT_EQ(read_file(join_path(target, "a.jpg")), Text("jpeg bytes"));
      EXPECT_EQ(read_file(join_path(join_path(target, "sub"), "b.txt")), Text("nested"));
    } else {
      EXPECT_EQ(read_file(target), Text("report body"));
    }
    // The items themselves are untouched, and nothing else appears beside them.
    EXPECT_EQ(read_file(items.file), Text("report body"));
    EXPECT_EQ(list_folder(items.docs).size(), row.location == Location::Default ? 3u : 2u);
  }
}

// Each item's outcome shows as it ends; a failed item is not hidden by a later
// success when the drop has ended.
TEST_F(RunBackup, AFailedItemDoesNotStopTheDropAndStaysReported) {
  struct Case {
    std::vector<int> order;   // 0: the file, 1: a vanished file, 2: the folder
    std::vector<Text> shown;  // each item's outcome
    Text status;              // the StatusLine when the drop has ended
  };
  const Case cases[] = {{{0, 1, 2}, {kSucceeded, kFailed, kSucceeded}, kFailed},
                        {{2, 0, 1}, {kSucceeded, kSucceeded, kFailed}, kFailed},
                        {{0, 2}, {kSucceeded, kSucceeded}, kSucceeded}};
  for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
    for (const Case& c : cases) {
      Items items;
      Text gone = join_path(items.docs, "gone.txt");
      const Text paths[] = {items.file, gone, items.folder};
      const Text folders[] = {join_path(items.docs, "报告bak"), join_path(items.docs, "gonebak"),
                              join_path(items.docs, "photosbak")};
      std::vector<Text> drop;
      std::vector<Text> expected;
      for (int i : c.order) {
        drop.push_back(paths[i]);
        expected.push_back(folders[i]);
      }
      opened_.clear();
      // The StatusLine as each next item starts: the former item's outcome.
      std::vector<Text> shown;
      after_open_ = [this, &shown](std::size_t n) {
        if (n > 1) shown.push_back(status());
      };
      choose(Location::Default, compression);
      run_backup(list_of(drop));
      after_open_ = nullptr;
      EXPECT_EQ(opened_, expected);
      EXPECT_EQ(shown, std::vector<Text>(c.shown.begin(), c.shown.end() - 1));
      EXPECT_EQ(status(), c.status);
      if (c.order.size() < 3) continue;
      // The vanished item's folder is made and opened all the same, and stays empty.
      EXPECT_TRUE(is_dir(folders[1]));
      EXPECT_TRUE(list_folder(folders[1]).empty());
      EXPECT_EQ(list_folder(folders[0]).size(), 1u);
      EXPECT_EQ(list_folder(folders[2]).size(), 1u);
    }
  }
}

// The StatusLine's details name each failed item of the last drop with why it
// failed; the next drop replaces them, with nothing when all went well.
TEST_F(RunBackup, TheStatusLinesDetailsSayWhyEachItemOfTheLastDropFailed) {
  for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
    SCOPED_TRACE(compression == Compression::Archive ? "archive" : "plain copy");
    Items items;
    choose(Location::Default, compression);
    run_backup(list_of({items.file, join_path(items.docs, "gone.txt"), join_path(items.docs, "lost")}));
    EXPECT_EQ(status(), kFailed);
    EXPECT_EQ(controls_.details(Control::标签4), Text("gone.txt：找不到该项目") + kLineBreak + "lost：找不到该项目");
    run_backup(list_of({items.file}));
    EXPECT_EQ(status(), kSucceeded);
    EXPECT_EQ(controls_.details(Control::标签4), "");
  }
  // A drop of many failing items names the first ten, then counts the rest.
  Items items;
  std::vector<Text> drop;
  Text expected;
  for (int i = 1; i <= 12; ++i) {
    drop.push_back(join_path(items.docs, "gone" + std::to_string(i)));
    if (i <= 10) expected += (i > 1 ? Text(kLineBreak) : Text()) + "gone" + std::to_string(i) + "：找不到该项目";
  }
  run_backup(list_of(drop));
  EXPECT_EQ(controls_.details(Control::标签4), expected + kLineBreak + "另有 2 项失败");
}

// Within one drop each BackupFolder opens once, as soon as its first item is
// done; the next drop opens it again.
TEST_F(RunBackup, EachBackupFolderOpensOnceADrop) {
  struct Case {
    Location location;
    std::vector<int> drop;     // 0: docs/报告.txt, 1: the folder, 2: elsewhere/报告.txt
    std::vector<Text> opened;  // folder names, in the order they open
  };
  const Case cases[] = {
      {Location::Custom, {0, 2, 1, 0}, {"报告bak", "photosbak"}},
      {Location::Default, {0, 1, 0, 2}, {"报告bak", "photosbak", "报告bak"}},
  };
  for (const Case& c : cases) {
    for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
      SCOPED_TRACE(c.opened.size());
      Items items;
      const Text elsewhere = join_path(items.scratch.path(), "elsewhere");
      make_folder(elsewhere);
      const Text twin = join_path(elsewhere, "报告.txt");  // the same name from another folder
      write_file(twin, "twin body");
      const Text paths[] = {items.file, items.folder, twin};
      std::vector<Text> drop;
      for (int i : c.drop) drop.push_back(paths[i]);
      controls_.set_caption(Control::标签1, items.store);
      opened_.clear();
      std::vector<std::size_t> held;  // what each folder holds as it opens
      after_open_ = [this, &held](std::size_t n) { held.push_back(list_folder(opened_[n - 1]).size()); };
      choose(c.location, compression);
      run_backup(list_of(drop));
      after_open_ = nullptr;

      std::vector<Text> expected;
      for (std::size_t i = 0; i < c.opened.size(); ++i) {
        if (c.location == Location::Custom) {
          expected.push_back(items.base() + c.opened[i]);
        } else {
          expected.push_back(join_path(i < 2 ? items.docs : elsewhere, c.opened[i]));
        }
      }
      EXPECT_EQ(opened_, expected);
      EXPECT_EQ(held, std::vector<std::size_t>(c.opened.size(), 1u)) << "opened after its first item";
      // Every item was backed up all the same.
      std::size_t copies = 0;
      for (const Text& folder : expected) copies += list_folder(folder).size();
      EXPECT_EQ(copies, drop.size());
      EXPECT_EQ(status(), kSucceeded);

      opened_.clear();
      run_backup(list_of(drop));
      EXPECT_EQ(opened_, expected) << "a new drop opens them again";
    }
  }
}

// A drop whose backups lie in more than five folders opens the first five,
// then the folder that holds the rest, once: the items' own folder, or the
// custom base.
TEST_F(RunBackup, ALargeDropOpensAtMostFiveFoldersThenTheirParent) {
  for (Location location : {Location::Default, Location::Custom}) {
    SCOPED_TRACE(location == Location::Default ? "default" : "custom");
    Items items;
    std::vector<Text> drop;
    std::vector<Text> expected;
    const Text parent = location == Location::Default ? items.docs : items.store + kSeparator + "allvorinbak";
    for (int i = 0; i < 40; ++i) {
      const Text name = "note" + std::to_string(i);
      const Text file = join_path(items.docs, name + ".txt");
      ASSERT_TRUE(write_file(file, name));
      drop.push_back(file);
      if (i < 5) expected.push_back(join_path(parent, name + "bak"));
    }
    expected.push_back(parent);
    controls_.set_caption(Control::标签1, items.store);
    choose(location, Compression::PlainCopy);
    opened_.clear();
    run_backup(list_of(drop));
    EXPECT_EQ(status(), kSucceeded);
    EXPECT_EQ(opened_, expected);
    EXPECT_EQ(list_folder(join_path(parent, "note39bak")).size(), 1u);
  }
}

TEST(DropList, SplitsAtEveryLineBreakPair) {
  struct Case {
    Text list;
    std::vector<Text> items;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"\r\na", {"", "a"}},
      {"a\nb\rc\r\n", {"a\nb\rc"}},
      {"报告\r\n淺\r\n", {"报告", "淺"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_drop_list(c.list), c.items) << c.list;
}

TEST_F(RunBackup, DropListEdgeCases) {
  Items items;
  std::vector<Text> before = list_folder(items.docs);
  run_backup("");
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(status(), kCredit);

  // Empty and blank items are skipped: nothing is made for them, not even a
  // "bak" folder in the working directory.
  bool bak_before = exists("bak");
  run_backup("\r\n\r\n  \r\n");
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(status(), kCredit);
  EXPECT_EQ(list_folder(items.docs), before);
  EXPECT_EQ(exists("bak"), bak_before);

  run_backup(items.file + "\r\n");  // a final line break gives no further item
  EXPECT_EQ(opened_, std::vector<Text>{join_path(items.docs, "报告bak")});
  run_backup("\r\n" + items.folder + "\r\n\r\n" + items.file);
  EXPECT_EQ(opened_.size(), 3u);
  EXPECT_EQ(status(), kSucceeded);
}

TEST_F(RunBackup, ExistingBackupsAreNeverReplaced) {
  Items items;
  Text folder = join_path(items.docs, "报告bak");
  make_folder(folder);
  write_file(join_path(folder, "报告" + kTime + ".txt"), "older");
  run_backup(items.file);
  run_backup(items.file);
  EXPECT_EQ(list_folder(folder),
            (std::vector<Text>{"报告" + kTime + " (2).txt", "报告" + kTime + " (3).txt", "报告" + kTime + ".txt"}));
  EXPECT_EQ(read_file(join_path(folder, "报告" + kTime + ".txt")), Text("older"));
  EXPECT_EQ(read_file(join_path(folder, "报告" + kTime + " (3).txt")), Text("report body"));

  choose(Location::Default, Compression::Archive);
  run_backup(list_of({items.folder, items.folder}));
  EXPECT_EQ(list_folder(join_path(items.docs, "photosbak")),
            (std::vector<Text>{"photos" + kTime + " (2).zip", "photos" + kTime + ".zip"}));
  choose(Location::Default, Compression::PlainCopy);
  run_backup(items.folder);
  EXPECT_TRUE(is_dir(join_path(join_path(items.docs, "photosbak"), "photos" + kTime)));
  EXPECT_EQ(status(), kSucceeded);
}

// What is copied or archived is the item exactly as dropped; the name rules
// trim only the names made from it. A trimmed path may name another file
// (which must not be backed up instead) or none.
TEST_F(RunBackup, TheItemAsDroppedIsBackedUpNotTheFileItsTrimmedNameNames) {
  struct Case {
    const char* what;
    Text tail;  // after "报告.txt"
  };
  const Case cases[] = {
      {"a full-width space", kFullWidthSpace},
#ifndef _WIN32
      // Windows itself drops trailing ASCII spaces from a name; Linux keeps them.
      {"two spaces", "  "},
      {"a space and a full-width space", " " + kFullWidthSpace},
#endif
  };
  for (const Case& c : cases) {
    for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
      SCOPED_TRACE(c.what);
      Items items;
      const Text spaced = items.file + c.tail;
      ASSERT_TRUE(write_file(spaced, "the spaced one"));
      choose(Location::Default, compression);
      run_backup(spaced);
      EXPECT_EQ(status(), kSucceeded);
      const Text folder = join_path(items.docs, "报告bak");
      if (compression == Compression::PlainCopy) {
        EXPECT_EQ(read_file(join_path(folder, "报告" + kTime + ".txt")), Text("the spaced one"));
      } else {
        EXPECT_TRUE(holds(join_path(folder, "报告" + kTime + ".zip"), "报告.txt" + c.tail));
      }
      // Without the file the trimmed name points to, the spaced one still goes.
      ASSERT_TRUE(test::remove_tree(items.file));
      ASSERT_TRUE(test::remove_tree(folder));
      run_backup(spaced);
      EXPECT_EQ(status(), kSucceeded);
      EXPECT_EQ(list_folder(folder).size(), 1u);
    }
  }
}

#ifndef _WIN32
// Right after "备份：成功！" the power goes: the backups are there, and so are
// the folders made for them (the custom base and the backup folders).
TEST_F(RunBackup, BackupsUnderANewCustomFolderSurviveAPowerCut) {
  test::FaultFs stick;
  REQUIRE_MOUNTED(stick);
  Items items;
  const Text custom = join_path(stick.path(), "backups");
  ASSERT_TRUE(make_folder(custom));
  ASSERT_TRUE(stick.command("commit"));
  controls_.set_caption(Control::标签1, custom);
  choose(Location::Custom, Compression::PlainCopy);
  run_backup(items.file);
  EXPECT_EQ(status(), kSucceeded);
  choose(Location::Custom, Compression::Archive);
  run_backup(items.folder);
  EXPECT_EQ(status(), kSucceeded);
  ASSERT_TRUE(stick.command("powercut"));
  const Text base = join_path(custom, "allvorinbak");
  EXPECT_EQ(read_file(join_path(join_path(base, "报告bak"), "报告" + kTime + ".txt")), Text("report body"));
  EXPECT_TRUE(holds(join_path(join_path(base, "photosbak"), "photos" + kTime + ".zip"), "sub/b.txt"));
}
#endif

// A custom folder holding a NUL (from a set.ini edited by hand) is not cut
// at it: nothing is written where the shorter path points, nothing opened.
TEST_F(RunBackup, ACustomFolderHoldingANulIsNeverCutShort) {
  Items items;
  const Text cut = join_path(items.scratch.path(), "cut");
  for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
    controls_.set_caption(Control::标签1, cut + Text(1, '\0') + "rest");
    choose(Location::Custom, compression);
    opened_.clear();
    run_backup(list_of({items.file, items.folder}));
    EXPECT_EQ(status(), kFailed);
    EXPECT_FALSE(exists(cut));
    EXPECT_TRUE(opened_.empty());
  }
  EXPECT_EQ(list_folder(items.scratch.path()), (std::vector<Text>{"docs", "store"}));
}

TEST_F(RunBackup, SameNamesFromTwoFoldersInTheCustomLocationBothSurvive) {
  Items items;
  Text other = join_path(items.scratch.path(), "other");
  make_folder(other);
  write_file(join_path(other, "报告.txt"), "a different report, longer than the first one");
  controls_.set_caption(Control::标签1, items.store);
  choose(Location::Custom, Compression::Archive);
  run_backup(list_of({items.file, join_path(other, "报告.txt")}));
  Text folder = items.base() + "报告bak";
  ASSERT_EQ(list_folder(folder), (std::vector<Text>{"报告" + kTime + " (2).zip", "报告" + kTime + ".zip"}));
  EXPECT_NE(read_file(join_path(folder, "报告" + kTime + ".zip")),
            read_file(join_path(folder, "报告" + kTime + " (2).zip")));
  EXPECT_EQ(status(), kSucceeded);
}

TEST_F(RunBackup, LocationIsReadOncePerDropCompressionAndCustomFolderPerItem) {
  Items items;
  after_open_ = [this](std::size_t n) {
    if (n != 1) return;
    choose(Location::Custom, Compression::Archive);
  };
  run_backup(list_of({items.file, items.folder}));
  EXPECT_TRUE(exists(join_path(join_path(items.docs, "报告bak"), "报告" + kTime + ".txt")));
  EXPECT_TRUE(is_zip(join_path(join_path(items.docs, "photosbak"), "photos" + kTime + ".zip")));

  Text second = join_path(items.scratch.path(), "second");
  make_folder(second);
  controls_.set_caption(Control::标签1, items.store);
  after_open_ = [this, second](std::size_t n) {
    if (n == 3) controls_.set_caption(Control::标签1, second);
  };
  opened_.clear();
  opened_.resize(2);  // the numbering above goes on
  run_backup(list_of({items.file, items.folder}));
  EXPECT_EQ(opened_[2], items.base() + "报告bak");
  EXPECT_EQ(opened_[3], join_path(join_path(second, "allvorinbak"), "photosbak"));
  EXPECT_EQ(status(), kSucceeded);
}

// A custom folder inside the dropped folder: its backups leave out the
// backup's own folders (the custom base and the backup folder), so that no
// backup holds the earlier ones and an archive never meets itself. Where the
// shell copies (Windows) a plain copy cannot leave them out and fails first.
TEST_F(RunBackup, ACustomFolderInsideTheDroppedFolderIsLeftOut) {
  Items items;
  const Text custom = join_path(items.folder, "backups");
  ASSERT_TRUE(make_folder(custom));
  controls_.set_caption(Control::标签1, custom);
  const Text backups = join_path(join_path(custom, "allvorinbak"), "photosbak");
#ifdef _WIN32
  const bool copies = false;
#else
  const bool copies = true;
#endif
  std::vector<Text> expected;
  for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
    choose(Location::Custom, compression);
    const bool works = compression == Compression::Archive || copies;
    for (const Text& stamp : {kTime, kTime + " (2)"}) {
      SCOPED_TRACE(stamp);
      run_backup(items.folder);
      EXPECT_EQ(status(), works ? kSucceeded : kFailed);
      if (!works) continue;
      if (compression == Compression::PlainCopy) {
        const Text copy = join_path(backups, "photos" + stamp);
        expected.push_back("photos" + stamp);
        EXPECT_EQ(list_folder(copy), (std::vector<Text>{"a.jpg", "backups", "sub"}));
        EXPECT_EQ(list_folder(join_path(copy, "backups")), std::vector<Text>{});
      } else {
        expected.push_back("photos" + stamp + ".zip");
        const test::Archive zip = test::read_zip(join_path(backups, "photos" + stamp + ".zip"));
        ASSERT_TRUE(zip.ok) << zip.error;
        std::vector<std::string> names = test::names_of(zip);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "backups/", "sub/", "sub/b.txt"}));
      }
    }
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(list_folder(backups), expected);
}

TEST_F(RunBackup, CustomBaseIsMadeBeforeTheBackupFolder) {
  Items items;
  controls_.set_caption(Control::标签1, items.store);
  choose(Location::Custom, Compression::PlainCopy);
  ASSERT_FALSE(exists(join_path(items.store, "allvorinbak")));
  run_backup(items.file);
  EXPECT_EQ(status(), kSucceeded);
  EXPECT_EQ(list_folder(join_path(items.store, "allvorinbak")), std::vector<Text>{"报告bak"});

  // A custom folder that is gone. On Linux, where it may be a stick's mount
  // point, nothing is made above the custom base: the item fails and no
  // folder is opened. On Windows it is made again, as the shell's copy
  // always made it, for archives and copies alike.
  Text missing = join_path(items.scratch.path(), "missing");
  controls_.set_caption(Control::标签1, missing);
  choose(Location::Custom, Compression::Archive);
  const std::size_t opened_before = opened_.size();
  run_backup(items.folder);
#ifdef _WIN32
  EXPECT_EQ(status(), kSucceeded);
  EXPECT_EQ(list_folder(join_path(join_path(missing, "allvorinbak"), "photosbak")).size(), 1u);
  EXPECT_EQ(opened_.size(), opened_before + 1);
#else
  EXPECT_EQ(status(), kFailed);
  EXPECT_FALSE(exists(missing));
  EXPECT_EQ(opened_.size(), opened_before);
#endif
}

#ifdef _WIN32
// The network share \\tamsel-nas\share as Wine serves it: Wine maps
// \\server\share\... to $WINEPREFIX/dosdevices/unc/server/share/..., where a
// share is usually a link to a mounted folder. Wine 8 makes no Unix links for
// a Windows program, so the share is a folder made there, seen by the test
// through its drive path too, and removed with all it holds at the end.
class WineShare {
 public:
  WineShare() {
    using DosName = WCHAR*(CDECL*)(const char*);
    const auto dos_name = reinterpret_cast<DosName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
    char prefix[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH);
    if (!dos_name || n == 0 || n >= MAX_PATH) return;
    WCHAR* wide = dos_name(prefix);
    if (!wide) return;
    char narrow[MAX_PATH] = {};
    const int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, MAX_PATH, nullptr, nullptr);
    HeapFree(GetProcessHeap(), 0, wide);
    if (length == 0) return;
    unc_ = join_path(join_path(narrow, "dosdevices"), "unc");
    server_ = join_path(unc_, "tamsel-nas");
    if (exists(server_)) test::remove_tree(server_);  // left by a run that did not end
    make_folder(unc_);
    const Text share = join_path(server_, "share");
    if (make_folder(server_) && make_folder(share)) host_ = share;
  }
  ~WineShare() {
    if (server_.empty()) return;
    test::remove_tree(server_);
    RemoveDirectoryA(unc_.c_str());  // only when no other server is there
  }
  WineShare(const WineShare&) = delete;
  WineShare& operator=(const WineShare&) = delete;

  // The share's folder as a drive path; empty when it could not be made.
  const Text& host() const { return host_; }
  static Text unc() { return "\\\\tamsel-nas\\share"; }

 private:
  Text unc_;
  Text server_;
  Text host_;
};

// A custom folder on a network share, and the share itself as the custom
// folder: the base and the backup folders are made there (a missing custom
// folder by the shell's copy, which makes the folders it needs), plain copies
// and archives are published there, two of one item in the same second stand
// side by side, and the folders opened are the network paths.
TEST_F(RunBackup, ANetworkShareServesAsTheCustomFolder) {
  WineShare share;
  ASSERT_FALSE(share.host().empty());
  Items items;
  struct Case {
    Text custom;       // the custom folder as picked
    Text host;         // the same folder through the drive path
    bool press_first;  // the custom-folder label pressed before any backup
  };
  const Case cases[] = {
      {WineShare::unc() + "\\backups", join_path(share.host(), "backups"), false},
      {WineShare::unc(), share.host(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.custom);
    const Text base = c.custom + "\\allvorinbak\\";
    const Text file_folder = base + "报告bak";
    const Text tree_folder = base + "photosbak";
    opened_.clear();
    controls_.set_caption(Control::标签1, c.custom);
    if (c.press_first) {
      open_custom_folder();
      EXPECT_TRUE(is_dir(base));
    } else {
      ASSERT_FALSE(exists(c.host));
    }
    for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
      choose(Location::Custom, compression);
      controls_.set_caption(Control::标签4, kCredit);
      run_backup(list_of({items.file, items.folder, items.file, items.folder}));
      EXPECT_EQ(status(), kSucceeded);
    }
    open_custom_folder();

    std::vector<Text> expected_opened;
    if (c.press_first) expected_opened.push_back(base);
    for (int drop = 0; drop < 2; ++drop) {  // each folder once a drop
      expected_opened.push_back(file_folder);
      expected_opened.push_back(tree_folder);
    }
    expected_opened.push_back(base);
    EXPECT_EQ(opened_, expected_opened);

    // On the share's own folder: every backup whole, and nothing else.
    const Text host_base = join_path(c.host, "allvorinbak");
    EXPECT_EQ(list_folder(host_base), (std::vector<Text>{"photosbak", "报告bak"}));
    const Text host_file_folder = join_path(host_base, "报告bak");
    const Text host_tree_folder = join_path(host_base, "photosbak");
    EXPECT_EQ(list_folder(host_file_folder),
              (std::vector<Text>{"报告" + kTime + " (2).txt", "报告" + kTime + " (2).zip", "报告" + kTime + ".txt",
                                 "报告" + kTime + ".zip"}));
    EXPECT_EQ(list_folder(host_tree_folder),
              (std::vector<Text>{"photos" + kTime, "photos" + kTime + " (2)", "photos" + kTime + " (2).zip",
                                 "photos" + kTime + ".zip"}));
    for (const Text& stamp : {kTime, kTime + " (2)"}) {
      EXPECT_EQ(read_file(join_path(host_file_folder, "报告" + stamp + ".txt")), Text("report body"));
      const Text copy = join_path(host_tree_folder, "photos" + stamp);
      EXPECT_EQ(read_file(join_path(copy, "a.jpg")), Text("jpeg bytes"));
      EXPECT_EQ(read_file(join_path(join_path(copy, "sub"), "b.txt")), Text("nested"));
      EXPECT_EQ(list_folder(copy), (std::vector<Text>{"a.jpg", "sub"}));

      const test::Archive file_zip = test::read_zip(join_path(host_file_folder, "报告" + stamp + ".zip"));
      ASSERT_TRUE(file_zip.ok) << file_zip.error;
      EXPECT_EQ(test::names_of(file_zip), std::vector<std::string>{"报告.txt"});
      const test::Archive tree_zip = test::read_zip(join_path(host_tree_folder, "photos" + stamp + ".zip"));
      ASSERT_TRUE(tree_zip.ok) << tree_zip.error;
      EXPECT_EQ(test::names_of(tree_zip), (std::vector<std::string>{"a.jpg", "sub/", "sub/b.txt"}));
      struct Held {
        const test::Archive& archive;
        const char* name;
        const char* content;
      };
      const Held members[] = {
          {file_zip, "报告.txt", "report body"}, {tree_zip, "a.jpg", "jpeg bytes"}, {tree_zip, "sub/b.txt", "nested"}};
      for (const Held& m : members) {
        const test::Member* found = test::find_member(m.archive, m.name);
        ASSERT_NE(found, nullptr) << m.name;
        EXPECT_TRUE(found->data_ok) << m.name;
        EXPECT_EQ(found->content, m.content);
      }
    }
  }
  // The share holds the two custom folders' bases and nothing else.
  EXPECT_EQ(list_folder(share.host()), (std::vector<Text>{"allvorinbak", "backups"}));
}
#endif

#ifdef _WIN32
// Names as the file system holds them (UTF-16), made and read with the wide
// functions and the \\?\ prefix, which take every name as it is.
bool write_wide(const std::wstring& path, const char* bytes) {
  unique_file file(CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.get(), bytes, static_cast<DWORD>(std::strlen(bytes)), &written, nullptr) &&
         file.close();
}
bool make_wide_folder(const std::wstring& path) { return CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr); }
// Everything below a folder, by UTF-16 name, as "name" or "name/" lines.
std::vector<std::wstring> wide_names(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  unique_find find(FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &found));
  if (!find) return names;
  do {
    const std::wstring n = found.cFileName;
    if (n == L"." || n == L"..") continue;
    names.push_back(n);
  } while (FindNextFileW(find.get(), &found));
  std::sort(names.begin(), names.end());
  return names;
}

// A name the code page cannot hold exactly (pâte, 한) or that ends in a space
// or a dot is never replaced by another: a dropped one fails, a folder that
// holds one fails the archive (a lossy name) or the plain copy, and nothing
// is left behind, in the backup folder or the program's folder.
TEST_F(RunBackup, NamesTheCodePageCannotHoldAreNeverReplaced) {
  test::TempFolder scratch;
  const std::wstring docs = to_wide(scratch.path()) + L"\\docs";
  ASSERT_TRUE(make_wide_folder(docs));
  ASSERT_TRUE(write_wide(docs + L"\\p\u00e2te.txt", "accent"));
  ASSERT_TRUE(write_wide(docs + L"\\pate.txt", "plain"));
  ASSERT_TRUE(write_wide(docs + L"\\\ud55c.txt", "hangul"));
  ASSERT_TRUE(write_wide(docs + L"\\memo.txt ", "spaced"));
  ASSERT_TRUE(write_wide(docs + L"\\memo.txt", "memo"));
  // Only names ending in a space or a dot: the archive reaches each exactly.
  const std::wstring notes = to_wide(scratch.path()) + L"\\notes";
  ASSERT_TRUE(make_wide_folder(notes));
  ASSERT_TRUE(write_wide(notes + L"\\memo.txt ", "spaced"));
  ASSERT_TRUE(write_wide(notes + L"\\memo.txt.", "dotted"));
  ASSERT_TRUE(write_wide(notes + L"\\memo.txt", "memo"));
  const std::vector<Text> program_files = list_folder(program_folder());

  // Dropped one at a time, as Explorer gives them (UTF-16).
  const std::wstring refused[] = {L"p\u00e2te.txt", L"\ud55c.txt", L"memo.txt "};
  for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
    choose(Location::Default, compression);
    for (const std::wstring& name : refused) {
      HGLOBAL list = testing::make_wide_file_list({docs + L"\\" + name});
      ASSERT_NE(list, nullptr);
      const std::vector<Text> items = read_file_list(static_cast<HDROP>(list));
      GlobalFree(list);
      ASSERT_EQ(items.size(), 1u);
      tamsel::run_backup(items, host_);
      EXPECT_EQ(status(), kFailed);
    }
  }
  EXPECT_EQ(wide_names(docs),
            (std::vector<std::wstring>{L"memo.txt", L"memo.txt ", L"pate.txt", L"p\u00e2te.txt", L"\ud55c.txt"}))
      << "no backup folder was made for another file";

  const Text docs_path = join_path(scratch.path(), "docs");
  const Text notes_path = join_path(scratch.path(), "notes");
  for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
    choose(Location::Default, compression);
    run_backup(docs_path);
    EXPECT_EQ(status(), kFailed);
    EXPECT_EQ(list_folder(join_path(scratch.path(), "docsbak")), std::vector<Text>{});
  }
  choose(Location::Default, Compression::PlainCopy);
  run_backup(notes_path);
  EXPECT_EQ(status(), kFailed);
  choose(Location::Default, Compression::Archive);
  run_backup(notes_path);
  EXPECT_EQ(status(), kSucceeded);
  const std::vector<Text> archives = list_folder(join_path(scratch.path(), "notesbak"));
  ASSERT_EQ(archives.size(), 1u);
  const test::Archive zip = test::read_zip(join_path(join_path(scratch.path(), "notesbak"), archives[0]));
  ASSERT_TRUE(zip.ok) << zip.error;
  ASSERT_EQ(zip.members.size(), 3u);
  EXPECT_EQ(test::find_member(zip, "memo.txt ")->content, "spaced");
  EXPECT_EQ(test::find_member(zip, "memo.txt.")->content, "dotted");
  EXPECT_EQ(test::find_member(zip, "memo.txt")->content, "memo");
  EXPECT_EQ(list_folder(program_folder()), program_files);
}

// A plain copy whose paths would pass MAX_PATH fails before the shell is
// called: nothing is written anywhere, the program's folder included.
TEST_F(RunBackup, APlainCopyPastMaxPathFailsAndWritesNothing) {
  test::TempFolder scratch;
  std::wstring deep = to_wide(scratch.path()) + L"\\deep";
  ASSERT_TRUE(make_wide_folder(deep));
  const std::wstring top = deep;
  while (deep.size() < MAX_PATH + 20) {
    deep += L"\\" + std::wstring(40, L'd');
    ASSERT_TRUE(make_wide_folder(deep));
  }
  ASSERT_TRUE(write_wide(deep + L"\\leaf.txt", "leaf"));
  // The program works in its own folder (program_start makes it current).
  char previous[MAX_PATH] = {};
  ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, previous), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(program_folder().c_str()));
  const std::vector<Text> program_files = list_folder(program_folder());
  choose(Location::Default, Compression::PlainCopy);
  run_backup(join_path(scratch.path(), "deep"));
  EXPECT_EQ(status(), kFailed);
  EXPECT_EQ(wide_names(to_wide(scratch.path()) + L"\\deepbak"), std::vector<std::wstring>{});
  EXPECT_EQ(list_folder(program_folder()), program_files);
  SetCurrentDirectoryA(previous);
}
#endif

TEST_F(RunBackup, DriveAndFileSystemRootsAreRefused) {
#ifdef _WIN32
  const Text root = "C:\\";
  const Text made = "C:\\bak";
#else
  const Text root = "/";
  const Text made = "/bak";
#endif
  bool made_before = exists(made);
  for (Compression compression : {Compression::PlainCopy, Compression::Archive}) {
    for (Location location : {Location::Default, Location::Custom}) {
      choose(location, compression);
      controls_.set_caption(Control::标签4, kCredit);
      run_backup(root);
      EXPECT_EQ(status(), kFailed);
    }
  }
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(exists(made), made_before);
}

TEST(RootPath, NamesOnlyWholeDrivesAndTheRoot) {
  struct Case {
    Text path;
    bool root;
  };
#ifdef _WIN32
  const Case cases[] = {{"C:\\", true},
                        {"C:", true},
                        {"d:\\ ", true},
                        {"\\", true},
                        {"\\\\server\\share", true},
                        {"\\\\server\\share\\", true},
                        {"\\\\server", true},
                        {"C:\\a", false},
                        {"\\\\server\\share\\x", false},
                        {"C:\\淺", false}};
#else
  const Case cases[] = {{"/", true}, {"//", true}, {" / ", true}, {"/a", false}, {"/a/", false}, {"/淺", false}};
#endif
  for (const Case& c : cases) EXPECT_EQ(is_root_path(c.path), c.root) << c.path;
}

TEST_F(RunBackup, EachCopyAndEachArchiveAsksForItsProgressWindow) {
  Items items;
  using Opened = ControlsHost::Opened;
  run_backup(list_of({items.file, items.folder}));
  choose(Location::Default, Compression::Archive);
  run_backup(list_of({items.file, items.folder}));
  // In a drop of several items the window also says which one it is.
  EXPECT_EQ(host_.opened_progress, (std::vector<Opened>{{ProgressKind::Copy, "报告.txt (1/2)"},
                                                        {ProgressKind::Copy, "photos (2/2)"},
                                                        {ProgressKind::Archive, "报告.txt (1/2)"},
                                                        {ProgressKind::Archive, "photos (2/2)"}}));
  host_.opened_progress.clear();
  run_backup(items.file);
  EXPECT_EQ(host_.opened_progress, (std::vector<Opened>{{ProgressKind::Archive, "报告.txt"}}));
  EXPECT_EQ(status(), kSucceeded);
}

// The run takes the items as a list too; the host is asked as for a DropList.
TEST_F(RunBackup, TakesTheItemsAsAList) {
  Items items;
  tamsel::run_backup(std::vector<Text>{items.file, "  ", items.folder}, host_);
  EXPECT_EQ(opened_, (std::vector<Text>{join_path(items.docs, "报告bak"), join_path(items.docs, "photosbak")}));
  EXPECT_EQ(status(), kSucceeded);
}

TEST_F(RunBackup, AttachedToTheDropEvent) {
  Items items;
  attach_wired_drop_handler();
  program().events.dropped({items.file});
  EXPECT_EQ(status(), kSucceeded);
  EXPECT_EQ(opened_, std::vector<Text>{join_path(items.docs, "报告bak")});
}

// What the archive progress window shows, read from the real window.
struct ShownProgress {
  bool visible = false;
  Text name;
  int percent = -1;
  bool cancel_button = false;  // a "取消" button
};

// The ways a user cancels the archive window.
enum class Cancel { Button, Escape, CloseBox };

#ifdef _WIN32
HWND archive_window() { return FindWindowA(nullptr, "备份"); }

ShownProgress shown_progress() {
  ShownProgress shown;
  HWND window = archive_window();
  if (!window) return shown;
  shown.visible = IsWindowVisible(window) != FALSE;
  if (HWND label = FindWindowExA(window, nullptr, "Static", nullptr)) {
    shown.name = test::window_text(label);
  }
  if (HWND bar = FindWindowExA(window, nullptr, PROGRESS_CLASSA, nullptr)) {
    shown.percent = static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0));
  }
  shown.cancel_button = FindWindowExA(window, nullptr, "Button", "取消") != nullptr;
  return shown;
}

// A click on "取消" as the button takes it, Esc as a key message to the
// focused button, the close box as the system menu's close.
void cancel_by(Cancel way) {
  HWND window = archive_window();
  HWND button = FindWindowExA(window, nullptr, "Button", "取消");
  switch (way) {
    case Cancel::Button: SendMessageA(button, BM_CLICK, 0, 0); break;
    case Cancel::Escape: PostMessageA(button, WM_KEYDOWN, VK_ESCAPE, 0); break;
    case Cancel::CloseBox: PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); break;
  }
}

// Counts how often the "备份" window is shown and how often it paints: a
// hook sees it created and subclasses it, so its own procedure's WM_SHOWWINDOW
// and WM_PAINT are counted on their way.
class ArchiveWindowWatch {
 public:
  ArchiveWindowWatch() {
    current() = this;
    hook_ = SetWindowsHookExA(WH_CBT, created, nullptr, GetCurrentThreadId());
  }
  ~ArchiveWindowWatch() {
    UnhookWindowsHookEx(hook_);
    current() = nullptr;
  }
  ArchiveWindowWatch(const ArchiveWindowWatch&) = delete;
  ArchiveWindowWatch& operator=(const ArchiveWindowWatch&) = delete;

  int shown = 0;
  int paints = 0;

 private:
  static ArchiveWindowWatch*& current() {
    static ArchiveWindowWatch* watch = nullptr;
    return watch;
  }
  static WNDPROC& original() {
    static WNDPROC procedure = nullptr;
    return procedure;
  }
  static LRESULT CALLBACK created(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_CREATEWND) {
      const CREATESTRUCTA* create = reinterpret_cast<CBT_CREATEWNDA*>(l)->lpcs;
      const bool named = create->lpszName && !IS_INTRESOURCE(create->lpszName);
      if (!(create->style & WS_CHILD) && named && std::strcmp(create->lpszName, "备份") == 0) {
        HWND window = reinterpret_cast<HWND>(w);
        original() =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watched)));
      }
    }
    return CallNextHookEx(nullptr, code, w, l);
  }
  static LRESULT CALLBACK watched(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (ArchiveWindowWatch* watch = current()) {
      if (message == WM_SHOWWINDOW && w) ++watch->shown;
      if (message == WM_PAINT) ++watch->paints;
    }
    return CallWindowProcA(original(), window, message, w, l);
  }

  HHOOK hook_ = nullptr;
};

// Calls step about every 20 ms whenever the run lets messages through, until
// it answers false or the poll ends.
class Poll {
 public:
  explicit Poll(std::function<bool()> step) {
    current() = std::move(step);
    timer_ = SetTimer(nullptr, 0, 20, tick);
  }
  ~Poll() {
    KillTimer(nullptr, timer_);
    current() = nullptr;
  }
  Poll(const Poll&) = delete;
  Poll& operator=(const Poll&) = delete;

 private:
  static std::function<bool()>& current() {
    static std::function<bool()> step;
    return step;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR timer, DWORD) {
    if (current() && current()()) return;
    KillTimer(nullptr, timer);
    current() = nullptr;
  }

  UINT_PTR timer_ = 0;
};

TEST(ProgressWindow, DisablesTheOtherWindowsFromItsOpening) {
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(other);
  {
    std::unique_ptr<Progress> progress = open_progress_window(ProgressKind::Archive, "photos");
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(IsWindowEnabled(other));
  }
  EXPECT_TRUE(IsWindowEnabled(other));
  DestroyWindow(other);
}
#else
QWidget* archive_window() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowTitle() == QString::fromUtf8("备份")) return widget;
  }
  return nullptr;
}

ShownProgress shown_progress() {
  ShownProgress shown;
  QWidget* window = archive_window();
  if (!window || !window->isVisible()) return shown;
  shown.visible = true;
  EXPECT_TRUE(window->isModal());
  if (auto* label = window->findChild<QLabel*>()) shown.name = label->text().toStdString();
  if (auto* bar = window->findChild<QProgressBar*>()) shown.percent = bar->value();
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    shown.cancel_button = shown.cancel_button || button->text() == QString::fromUtf8("取消");
  }
  return shown;
}

// A click on "取消", Esc and the window system's close, as they arrive.
void cancel_by(Cancel way) {
  QWidget* window = archive_window();
  switch (way) {
    case Cancel::Button:
      for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8("取消")) button->click();
      }
      break;
    case Cancel::Escape:
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      break;
    case Cancel::CloseBox: QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent); break;
  }
}

// Counts how often the "备份" window is shown and the paint events of it and
// the widgets in it, through an event filter that sees all their events.
class ArchiveWindowWatch final : public QObject {
 public:
  ArchiveWindowWatch() { qApp->installEventFilter(this); }
  ~ArchiveWindowWatch() override { qApp->removeEventFilter(this); }

  int shown = 0;
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window()->windowTitle() != QString::fromUtf8("备份")) return false;
    if (event->type() == QEvent::Show && widget->isWindow()) ++shown;
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Calls step about every 20 ms whenever the run lets events through, until
// it answers false or the poll ends.
class Poll {
 public:
  explicit Poll(std::function<bool()> step) : step_(std::move(step)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!step_()) timer_.stop();
    });
    timer_.start(20);
  }

 private:
  std::function<bool()> step_;
  QTimer timer_;
};
#endif

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The steady clock of the window tests, which they move on themselves.
std::int64_t g_test_milliseconds = 0;
std::int64_t test_ticks() { return g_test_milliseconds; }

// A context whose steady clock stands still until the test moves it.
struct TestClock {
  TestClock() {
    g_test_milliseconds = 0;
    program().ticks = test_ticks;
  }
  void advance(std::int64_t milliseconds) { g_test_milliseconds += milliseconds; }
  ProgramScope scope;
};

TEST(ProgressWindow, AppearsAfterHalfASecondWithTitleNameAndPercentageAndCloses) {
  TestClock clock;
  {
    std::unique_ptr<Progress> progress = open_progress_window(ProgressKind::Archive, "photos 淺");
    ASSERT_NE(progress, nullptr);
    ProgressState listing;
    listing.listing = true;
    clock.advance(499);
    EXPECT_TRUE(progress->update(listing));
    EXPECT_FALSE(shown_progress().visible);

    clock.advance(1);
    EXPECT_TRUE(progress->update(listing));
    ShownProgress shown = shown_progress();
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.name, "photos 淺");
    EXPECT_EQ(shown.percent, 0);
    EXPECT_TRUE(shown.cancel_button);

    struct Case {
      ProgressState state;
      int percent;
    };
    const Case cases[] = {
        {archive_state(42, 100, 1, 10), 42},  // by the bytes
        {archive_state(0, 0, 3, 4), 75},      // no bytes at all: by the entries
        {archive_state(250, 100, 10, 10), 100},
    };
    for (const Case& c : cases) {
      clock.advance(25);  // the window takes the state at most every 25 ms
      EXPECT_TRUE(progress->update(c.state));
      EXPECT_EQ(shown_progress().percent, c.percent);
    }
  }
  EXPECT_FALSE(shown_progress().visible);
}

TEST(ProgressWindow, CancelButtonEscAndTheCloseBoxAllCancel) {
  for (Cancel way : {Cancel::Button, Cancel::Escape, Cancel::CloseBox}) {
    SCOPED_TRACE(static_cast<int>(way));
    TestClock clock;
    std::unique_ptr<Progress> progress = open_progress_window(ProgressKind::Archive, "photos");
    ASSERT_NE(progress, nullptr);
    clock.advance(500);
    ASSERT_TRUE(progress->update(archive_state(1, 10, 0, 1)));
    ASSERT_TRUE(shown_progress().visible);
    cancel_by(way);
    // The answer turns at the update that handles the input.
    clock.advance(25);
    EXPECT_FALSE(progress->update(archive_state(2, 10, 0, 1)));
    clock.advance(25);
    EXPECT_FALSE(progress->update(archive_state(3, 10, 0, 1)));
  }
}

// Archives that end within half a second show no window, though one was
// opened for each: here the windows' clock stands still.
TEST_F(RunBackup, AShortArchiveShowsNoWindow) {
  Items items;
  choose(Location::Default, Compression::Archive);
  program().ticks = [] { return std::int64_t{0}; };
  ArchiveWindowWatch watch;
  run_backup(list_of({items.file, items.folder}));
  EXPECT_EQ(status(), kSucceeded);
  EXPECT_EQ(host_.opened_progress.size(), 2u);
  EXPECT_EQ(watch.shown, 0);
}

// Another program writing the same dated name while the archive is written
// (two running programs backing up two folders of one name into one custom
// folder in the same second): neither backup replaces the other.
TEST_F(RunBackup, ANameTakenWhileTheBackupIsWrittenGivesTheNextName) {
  Items items;
  controls_.set_caption(Control::标签1, items.store);
  choose(Location::Custom, Compression::Archive);
  const Text folder = items.base() + "photosbak";
  const Text name = "photos" + kTime + ".zip";
  bool planted = false;
  host_.on_open_progress = [&] { planted = write_file(join_path(folder, name), "the other program's backup"); };
  run_backup(items.folder);
  ASSERT_TRUE(planted);
  EXPECT_EQ(status(), kSucceeded);
  EXPECT_EQ(list_folder(folder), (std::vector<Text>{"photos" + kTime + " (2).zip", name}));
  EXPECT_EQ(read_file(join_path(folder, name)), Text("the other program's backup"));
  EXPECT_TRUE(is_zip(join_path(folder, "photos" + kTime + " (2).zip")));
}

// A drop of real files on the real MainWindow, with the choices set in its
// radio buttons, ends in the backups and the StatusLine of that window.
#ifdef _WIN32
void drop_on_main_window(const std::vector<Text>& paths) {
  auto* data = new tamsel::testing::DataObject(tamsel::testing::DataObject::Offer::FileList, paths);
  IDropTarget* target = main_drop_component()->target();
  POINTL pt = {10, 10};
  DWORD effect = DROPEFFECT_COPY;
  target->DragEnter(data, 0, pt, &effect);
  effect = DROPEFFECT_COPY;
  target->Drop(data, 0, pt, &effect);
  data->Release();
  tamsel::testing::finish_drops();
}

// Whether the MainWindow's drop target takes a drag of paths: its answers to
// entering and moving, then to the drop or to leaving.
bool drag_taken(const std::vector<Text>& paths, bool drop) {
  auto* data = new tamsel::testing::DataObject(tamsel::testing::DataObject::Offer::FileList, paths);
  IDropTarget* target = main_drop_component()->target();
  POINTL pt = {10, 10};
  DWORD entered = DROPEFFECT_COPY;
  target->DragEnter(data, 0, pt, &entered);
  DWORD moved = DROPEFFECT_COPY;
  target->DragOver(0, pt, &moved);
  DWORD dropped = DROPEFFECT_NONE;
  if (drop) {
    dropped = DROPEFFECT_COPY;
    target->Drop(data, 0, pt, &dropped);
    tamsel::testing::finish_drops();
  } else {
    target->DragLeave();
  }
  data->Release();
  return entered != DROPEFFECT_NONE || moved != DROPEFFECT_NONE || dropped != DROPEFFECT_NONE;
}

struct RealWindow {
  HWND owner = create_owner_window();
  RealWindow() { create_main_window(owner); }
  ~RealWindow() {
    if (owner) DestroyWindow(owner);
  }
};

// What a screen reader reads from the StatusLine: the name of its window's
// standard accessible object, as oleacc hands it to any client.
struct Accessible {
  Text name;
};
Accessible accessible_status_line() {
  Accessible read;
  com_ptr<IAccessible> object;
  if (FAILED(AccessibleObjectFromWindow(control_window(Control::标签4), static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible), object.put_void()))) {
    return read;
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  if (object.get()->get_accName(self, &name) == S_OK && name) {
    const int length = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    std::vector<char> bytes(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, name, -1, bytes.data(), length, nullptr, nullptr);
    read.name = bytes.data();
    SysFreeString(name);
  }
  return read;
}
#else
void drop_on_main_window(const std::vector<Text>& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const Text& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromUtf8(p.c_str())));
  data.setUrls(urls);
  QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(main_window(), &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(main_window(), &drop);
  QCoreApplication::processEvents();  // the backup runs after the drop has been answered
}

// Whether the MainWindow takes a drag of paths: its answers to entering and
// moving, then to the drop or to leaving.
bool drag_taken(const std::vector<Text>& paths, bool drop) {
  QMimeData data;
  QList<QUrl> urls;
  for (const Text& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromUtf8(p.c_str())));
  data.setUrls(urls);
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(main_window(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(main_window(), &move);
  bool taken = enter.isAccepted() || move.isAccepted();
  if (drop) {
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(main_window(), &dropped);
    taken = taken || dropped.isAccepted();
  } else {
    QDragLeaveEvent leave;
    QApplication::sendEvent(main_window(), &leave);
  }
  return taken;
}

struct RealWindow {
  MainWindowQt* window = create_main_window();
  ~RealWindow() { delete window; }
};

// What a screen reader reads from the StatusLine: found among the
// MainWindow's accessible children, its name and role.
struct Accessible {
  Text name;
  Text description;
  bool static_text = false;
};
Accessible accessible_status_line() {
  Accessible read;
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(main_window());
  if (!root) return read;
  for (int i = 0; i < root->childCount(); ++i) {
    QAccessibleInterface* child = root->child(i);
    if (!child || child->object() != main_window()->control(Control::标签4)) continue;
    read.name = child->text(QAccessible::Name).toStdString();
    read.description = child->text(QAccessible::Description).toStdString();
    read.static_text = child->role() == QAccessible::StaticText;
  }
  return read;
}
#endif

// The MainWindow with the wired drop handler, the clock pinned and the
// folders it opens noted; everything set back when the test ends.
class RunThroughTheMainWindow : public ::testing::Test {
 protected:
  RunThroughTheMainWindow() {
    program().open_hook = [this](const Text& target) { opened_.push_back(target); };
    program().clock = pinned_clock;
  }

  // The real window, made and wired as at start-up; it goes with the object.
  struct WiredWindow {
    RealWindow window;
    WiredWindow() {
      attach_wired_drop_handler();
      main_window_created();
    }
  };

  ProgramScope scope_;  // first made, last gone: a context of this test's own
  std::vector<Text> opened_;
};

TEST_F(RunThroughTheMainWindow, DropBacksUpEveryItem) {
  Items items;
  {
    WiredWindow window;
    set_selected(Control::单选框2, true);  // archives
    set_selected(Control::单选框4, true);  // under the custom base
    set_caption(Control::标签1, items.store);
    drop_on_main_window({items.file, items.folder});
    EXPECT_EQ(caption(Control::标签4), kSucceeded);
  }
  EXPECT_EQ(opened_, (std::vector<Text>{items.base() + "报告bak", items.base() + "photosbak"}));
  EXPECT_TRUE(is_zip(join_path(items.base() + "报告bak", "报告" + kTime + ".zip")));
  EXPECT_TRUE(is_zip(join_path(items.base() + "photosbak", "photos" + kTime + ".zip")));
}

#ifdef _WIN32
// The source (Explorer) is answered first: Drop returns before the backup has
// run, the backup runs from the message loop right after, and drags that
// arrive meanwhile are refused.
TEST_F(RunThroughTheMainWindow, TheDropAnswersTheSourceBeforeItsBackupRuns) {
  Items items;
  WiredWindow window;
  set_selected(Control::单选框1, true);  // plain copies
  set_selected(Control::单选框3, true);  // beside the item
  auto* data = new tamsel::testing::DataObject(tamsel::testing::DataObject::Offer::FileList, {items.file});
  IDropTarget* target = main_drop_component()->target();
  POINTL pt = {10, 10};
  DWORD effect = DROPEFFECT_COPY;
  target->DragEnter(data, 0, pt, &effect);
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->Drop(data, 0, pt, &effect), E_FAIL);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_COPY});
  EXPECT_FALSE(exists(join_path(items.docs, "报告bak"))) << "not yet backed up when the source is answered";
  EXPECT_TRUE(DropTarget::drops_waiting());
  effect = DROPEFFECT_COPY;
  target->DragEnter(data, 0, pt, &effect);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE}) << "a drag while the backup waits is refused";
  target->DragLeave();

  tamsel::testing::finish_drops();
  EXPECT_EQ(list_folder(join_path(items.docs, "报告bak")), std::vector<Text>{"报告" + kTime + ".txt"});
  EXPECT_EQ(caption(Control::标签4), kSucceeded);
  effect = DROPEFFECT_COPY;
  target->DragEnter(data, 0, pt, &effect);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_COPY}) << "taken again once the backup has ended";
  target->DragLeave();
  data->Release();
}
#endif

// Screen readers read the StatusLine's outcome after each drop.
TEST_F(RunThroughTheMainWindow, TheStatusLineIsReadThroughAccessibility) {
  Items items;
  WiredWindow window;
  set_selected(Control::单选框1, true);  // plain copies
  set_selected(Control::单选框3, true);  // beside the item
  set_caption(Control::标签4, kCredit);
  EXPECT_EQ(accessible_status_line().name, kCredit);
  drop_on_main_window({items.file});
  Accessible read = accessible_status_line();
  EXPECT_EQ(read.name, kSucceeded);
#ifndef _WIN32
  EXPECT_TRUE(read.static_text);  // Windows: the standard object of a window of its own class
#endif
  drop_on_main_window({join_path(items.docs, "gone.txt")});
  EXPECT_EQ(accessible_status_line().name, kFailed);

  // A drop of one good and one failing item: the line's details say which
  // failed and why (its tooltip, and on Linux its accessible description;
  // the Windows tooltip control is read in the MainWindow's tests).
  drop_on_main_window({items.file, join_path(items.docs, "gone.txt")});
  read = accessible_status_line();
  EXPECT_EQ(read.name, kFailed);
  EXPECT_EQ(details(Control::标签4), "gone.txt：找不到该项目");
#ifndef _WIN32
  EXPECT_EQ(read.description, "gone.txt：找不到该项目");
  EXPECT_EQ(main_window()->control(Control::标签4)->toolTip().toStdString(), "gone.txt：找不到该项目");
#endif
  drop_on_main_window({items.file});
  EXPECT_EQ(details(Control::标签4), "");
#ifndef _WIN32
  EXPECT_EQ(accessible_status_line().description, "");
#endif
}

// A large file takes seconds to archive: the window appears, repaints while
// the one entry is compressed, no drop is taken meanwhile, and "取消" ends the
// item as failed, leaving nothing in its backup folder.
TEST_F(RunThroughTheMainWindow, ALargeArchiveShowsItsWindowUntilCancelled) {
  test::TempFolder scratch;
  const Text docs = join_path(scratch.path(), "docs");
  ASSERT_TRUE(make_folder(docs));
  const Text large = join_path(docs, "words.txt");
  ASSERT_TRUE(write_words(large, 200'000'000));
  const Text other = join_path(docs, "other.txt");
  ASSERT_TRUE(write_file(other, "dropped meanwhile"));
  {
    WiredWindow window;
    set_selected(Control::单选框2, true);  // archives
    set_selected(Control::单选框3, true);  // beside the item
    ArchiveWindowWatch watch;
    ShownProgress appeared;
    bool other_taken = true;
    int paints_before = 0;
    int paints = 0;
    int percent_at_cancel = -1;
    Poll poll([&] {
      if (watch.shown == 0) return true;
      if (!appeared.visible) {
        appeared = shown_progress();
        paints_before = watch.paints;
        other_taken = drag_taken({other}, true);
        return true;
      }
      // A few percent and paints on, as the bar moves with the one entry's
      // bytes; without them the archive would run to its end.
      const int percent = shown_progress().percent;
      paints = watch.paints - paints_before;
      if (percent < appeared.percent + 3 || paints < 3) return true;
      percent_at_cancel = percent;
      cancel_by(Cancel::Button);
      return false;
    });
    drop_on_main_window({large});
    EXPECT_EQ(caption(Control::标签4), kFailed);
    EXPECT_TRUE(appeared.visible);
    EXPECT_EQ(appeared.name, "words.txt");
    EXPECT_TRUE(appeared.cancel_button);
    EXPECT_GE(paints, 3);
    EXPECT_GE(percent_at_cancel, 0);
    EXPECT_LT(percent_at_cancel, 100);
    EXPECT_FALSE(other_taken);
    EXPECT_FALSE(shown_progress().visible);
    // Once the run has ended, drags are taken again.
    EXPECT_TRUE(drag_taken({other}, false));
  }
  EXPECT_EQ(opened_, std::vector<Text>{join_path(docs, "wordsbak")});
  // The writing's own thread removes the partial archive as it stops: under
  // Wine on a loaded machine that can take seconds, so it is given thirty.
  std::vector<Text> left = list_folder(join_path(docs, "wordsbak"));
  for (int i = 0; i < 1200 && !left.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    left = list_folder(join_path(docs, "wordsbak"));
  }
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(list_folder(docs), (std::vector<Text>{"other.txt", "words.txt", "wordsbak"}));
}

#ifndef _WIN32
// A drop of 2000 files through the real window: every one is backed up, the
// desktop gets the first five backup folders and then, once, the folder that
// holds the rest, and the window's events keep being handled all through the
// drop. A timer asks for a repaint every 20 ms; it fires only when the event
// loop runs, so the longest time from the drop's start to a tick, between
// two ticks, or from the last to the drop's end is what the user sees frozen.
TEST_F(RunThroughTheMainWindow, ALargeDropKeepsTheWindowAliveAndOpensFewFolders) {
  constexpr int kItems = 2000;
  test::TempFolder scratch;
  const Text docs = join_path(scratch.path(), "docs");
  ASSERT_TRUE(make_folder(docs));
  std::vector<Text> items;
  for (int i = 0; i < kItems; ++i) {
    items.push_back(join_path(docs, "note" + std::to_string(10000 + i) + ".txt"));
    ASSERT_TRUE(write_file(items.back(), "note " + std::to_string(i)));
  }
  milliseconds longest_frozen{0};
  std::vector<steady_clock::time_point> ticks;
  {
    WiredWindow window;
    set_selected(Control::单选框1, true);  // plain copies
    set_selected(Control::单选框3, true);  // beside the item
    main_window()->show();
    Poll poll([&] {
      ticks.push_back(steady_clock::now());
      main_window()->update();
      return true;
    });
    const steady_clock::time_point start = steady_clock::now();
    drop_on_main_window(items);
    const steady_clock::time_point end = steady_clock::now();
    EXPECT_EQ(caption(Control::标签4), kSucceeded);
    steady_clock::time_point last = start;
    std::size_t during = 0;
    for (steady_clock::time_point at : ticks) {
      if (at < start || at > end) continue;
      longest_frozen = std::max(longest_frozen, std::chrono::duration_cast<milliseconds>(at - last));
      last = at;
      ++during;
    }
    longest_frozen = std::max(longest_frozen, std::chrono::duration_cast<milliseconds>(end - last));
    std::printf("%d items in %lld ms, %zu ticks, longest without one %lld ms\n", kItems,
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(end - start).count()), during,
                static_cast<long long>(longest_frozen.count()));
  }
  EXPECT_LT(longest_frozen, milliseconds(2000));
  std::vector<Text> expected_opened;
  for (int i = 0; i < 5; ++i) expected_opened.push_back(join_path(docs, "note" + std::to_string(10000 + i) + "bak"));
  expected_opened.push_back(docs);
  EXPECT_EQ(opened_, expected_opened);
  int backed_up = 0;
  for (const Text& name : list_folder(docs)) {
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "bak") == 0 &&
        list_folder(join_path(docs, name)).size() == 1) {
      ++backed_up;
    }
  }
  EXPECT_EQ(backed_up, kItems);
}

// A Linux name may hold CR LF: the drop hands the run that path whole.
TEST_F(RunThroughTheMainWindow, ANameHoldingALineBreakIsBackedUpWhole) {
  Items items;
  const Text odd = join_path(items.docs, "x\r\n报告.txt");
  ASSERT_TRUE(write_file(odd, "a line break in the name"));
  {
    WiredWindow window;
    set_selected(Control::单选框1, true);  // plain copies
    set_selected(Control::单选框3, true);  // beside the item
    drop_on_main_window({odd});
    EXPECT_EQ(caption(Control::标签4), kSucceeded);
  }
  EXPECT_EQ(read_file(join_path(join_path(items.docs, "x\r\n报告bak"), "x\r\n报告" + kTime + ".txt")),
            Text("a line break in the name"));
  EXPECT_EQ(list_folder(items.docs), (std::vector<Text>{"photos", "x\r\n报告.txt", "x\r\n报告bak", "报告.txt"}));
}
#endif

}  // namespace
}  // namespace tamsel

int main(int argc, char** argv) {
#ifdef _WIN32
  OleInitialize(nullptr);  // the drop target of the MainWindow
#else
  QApplication application(argc, argv);  // the run lives inside the Qt front end
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
