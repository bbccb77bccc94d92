// shell_copy against real folders: on Linux the copy of files and trees with
// their times and modes, refusals, failures as an unprivileged user and the
// progress dialog (the Qt front end's, app/progress_window.h); under Wine the
// shell's own copy with code page 936 names.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/fs.h"

using tamsel::Text;
using tamsel::test::exists;
using tamsel::test::read_file;
using tamsel::test::TempFolder;

#ifdef _WIN32

#include <windows.h>

namespace {

// Splits a 64-bit count of 100 ns steps into the two 32-bit halves a FILETIME holds. For example,
// 0x100000002 gives low 2 and high 1.
FILETIME file_time(ULONGLONG value) {
  FILETIME t;
  t.dwLowDateTime = static_cast<DWORD>(value);
  t.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return t;
}

// CREATE_NEW fails on an existing path, so the first assert stops the caller before anything is
// overwritten. Only the last write time is set; creation and access times are passed as null and
// stay as Windows set them.
void make_file(const Text& path, const Text& data, ULONGLONG time) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
  FILETIME t = file_time(time);
  SetFileTime(h, nullptr, nullptr, &t);
  CloseHandle(h);
  // The written count is checked only after CloseHandle, so the handle is closed even when the
  // write came up short.
  ASSERT_EQ(written, data.size());
}

// Each entry below root: "D" for a folder, else "F <last write time> <data>".
std::map<Text, Text> describe(const Text& root, const Text& rel = Text()) {
  std::map<Text, Text> tree;
  WIN32_FIND_DATAA found;
  Text folder = rel.empty() ? root : root + "\\" + rel;
  // A folder that cannot be listed gives an empty map. A missing copy then compares unequal to any
  // filled source.
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return tree;
  do {
    Text name = found.cFileName;
    if (name == "." || name == "..") continue;
    Text child = rel.empty() ? name : rel + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      tree[child] = "D";
      // Recurses with the child as the new relative path and merges its entries under keys such as
      // "nested\\deeper". Folders carry only "D", so only file times take part in comparisons.
      for (auto& [k, v] : describe(root, child)) tree[k] = v;
      continue;
    }
    Text data = read_file(root + "\\" + child).value_or("<unreadable>");
    // Joins both halves of the write time into one number, so the description compares times
    // exactly.
    ULONGLONG time = (ULONGLONG{found.ftLastWriteTime.dwHighDateTime} << 32) | found.ftLastWriteTime.dwLowDateTime;
    tree[child] = "F " + std::to_string(time) + " " + data;
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return tree;
}

// 2021-06-01 in 100 ns steps since 1601.
constexpr ULONGLONG kTime = 132669216000000000ULL;

// "淺" is 0x9C 0x5C in code page 936: its second byte is a backslash.
const Text kShallow = "\x9C\x5C";

// Equal descriptions mean the same data and the same last write time. A size of 2 means the copy
// created nothing besides the target.
TEST(ShellCopyWin32, CopiesAFileWithItsTime) {
  TempFolder dir;
  ASSERT_NO_FATAL_FAILURE(make_file(dir / "report.txt", "report data", kTime));
  EXPECT_TRUE(tamsel::shell_copy(dir / "report 2024.txt", dir / "report.txt"));
  auto tree = describe(dir.path());
  EXPECT_EQ(tree["report 2024.txt"], tree["report.txt"]);
  EXPECT_EQ(tree.size(), 2u);
}

TEST(ShellCopyWin32, CopiesTreeWithNestedEmptyAndGbkFolders) {
  TempFolder dir;
  const Text src = dir / "photos";
  ASSERT_TRUE(CreateDirectoryA(src.c_str(), nullptr));
  // Includes an empty folder and a chain three folders deep; the copy has to recreate both.
  for (const char* folder : {"empty", "nested", "nested\\deeper", "nested\\deeper\\deepest"}) {
    ASSERT_TRUE(CreateDirectoryA((src + "\\" + folder).c_str(), nullptr)) << folder;
  }
  // The middle character is kShallow, so this name has a 0x5C byte inside one character.
  const Text gbk_folder = "淺" + kShallow + "表";
  ASSERT_TRUE(CreateDirectoryA((src + "\\" + gbk_folder).c_str(), nullptr));
  ASSERT_NO_FATAL_FAILURE(make_file(src + "\\a.txt", "alpha", kTime));
  ASSERT_NO_FATAL_FAILURE(make_file(src + "\\nested\\deeper\\deepest\\b.bin", Text(300000, 'b'), kTime + 1));
  ASSERT_NO_FATAL_FAILURE(make_file(src + "\\" + gbk_folder + "\\淺灘.txt", "shallow", kTime + 2));

  // The target ends with kShallow, so the last byte of its name is 0x5C, the same byte as a
  // backslash.
  const Text target = dir / ("photos2024年01月05日09时03分07秒" + kShallow);
  EXPECT_TRUE(tamsel::shell_copy(target, src));
  std::map<Text, Text> expected = describe(src);
  // Eight entries: five folders (empty, nested, deeper, deepest and the code page 936 one) plus
  // three files.
  EXPECT_EQ(expected.size(), 8u);
  EXPECT_EQ(describe(target), expected);
  // The names are the characters themselves, not split at the 0x5C bytes.
  wchar_t wide_target[MAX_PATH];
  // Converts through the ANSI code page, which these tests take to be 936, to reach the same
  // target through the wide API.
  ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, target.c_str(), -1, wide_target, MAX_PATH), 0);
  // The code page 936 folder is "淺" + kShallow + "表", so its wide name is 淺淺表.
  std::wstring wide = std::wstring(wide_target) + L"\\淺淺表\\淺灘.txt";
  EXPECT_NE(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Records the WM_ENABLE messages the window receives.
struct EnableLog {
  // A function-local static, so one log is shared by every window of the class and outlives them.
  // Tests clear it before the step they watch.
  static std::vector<bool>& log() {
    static std::vector<bool> entries;
    return entries;
  }
  // Appends true when the window is enabled and false when it is disabled. Every message,
  // WM_ENABLE included, still goes to the default procedure.
  static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_ENABLE) log().push_back(w != FALSE);
    return DefWindowProcA(window, message, w, l);
  }
};

class Window {
 public:
  // When a second Window registers the same class name, RegisterClassA fails. The window is still
  // created from the first registration, which uses the same procedure.
  Window() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = EnableLog::proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TamselCopyTestWindow";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, wc.lpszClassName, "copy test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                              wc.hInstance, nullptr);
  }
  // Destroying the window on scope exit keeps windows from piling up across tests.
  ~Window() { DestroyWindow(window_); }
  HWND get() const { return window_; }

 private:
  HWND window_;
};

TEST(ShellCopyWin32, DisablesTheProgramsWindowsWhileCopying) {
  TempFolder dir;
  ASSERT_NO_FATAL_FAILURE(make_file(dir / "a.txt", "alpha", kTime));
  Window enabled, disabled;
  ASSERT_TRUE(enabled.get() && disabled.get());
  // The window is disabled before the log is cleared, so the WM_ENABLE this call sends is not
  // counted as part of the copy.
  EnableWindow(disabled.get(), FALSE);
  EnableLog::log().clear();

  // During the copy, only windows that were enabled get switched off. Afterwards they are switched
  // back on, and a window that was already disabled stays untouched.
  EXPECT_TRUE(tamsel::shell_copy(dir / "b.txt", dir / "a.txt"));
  EXPECT_TRUE(IsWindowEnabled(enabled.get()));
  EXPECT_FALSE(IsWindowEnabled(disabled.get()));
  // The enabled window went off and on again; the disabled one got no change.
  EXPECT_EQ(EnableLog::log(), (std::vector<bool>{false, true}));
}

TEST(ShellCopyWin32, EmptySourceMakesNoCall) {
  TempFolder dir;
  Window window;
  EnableLog::log().clear();
  // An empty source is refused before any window is touched, so the log stays empty.
  EXPECT_FALSE(tamsel::shell_copy(dir / "copy", ""));
  EXPECT_TRUE(EnableLog::log().empty());
  EXPECT_FALSE(exists(dir / "copy"));
}

TEST(ShellCopyWin32, MissingSourceFailsAndLeavesNothing) {
  TempFolder dir;
  EXPECT_FALSE(tamsel::shell_copy(dir / "copy", dir / "missing"));
  EXPECT_FALSE(exists(dir / "copy"));
}

// A copy that fails part way (a file another program holds without sharing)
// leaves neither the files copied before it nor a temporary folder.
TEST(ShellCopyWin32, CopyThatFailsPartWayLeavesNothing) {
  TempFolder dir;
  const Text src = dir / "photos";
  ASSERT_TRUE(CreateDirectoryA(src.c_str(), nullptr));
  ASSERT_NO_FATAL_FAILURE(make_file(src + "\\a.txt", "alpha", kTime));
  ASSERT_NO_FATAL_FAILURE(make_file(src + "\\b.txt", "bravo", kTime));
  // Share mode 0 keeps every other open of b.txt from succeeding while this handle lives,
  // including the copy's read. a.txt can still be copied first.
  HANDLE held = CreateFileA((src + "\\b.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(tamsel::shell_copy(dir / "copy", src));
  // The handle is released only after the copy has failed, so the failure happens part way through
  // the tree.
  CloseHandle(held);
  std::map<Text, Text> tree = describe(dir.path());
  // Three entries: photos, photos\a.txt and photos\b.txt. There is no copy and no temporary folder
  // beside them.
  EXPECT_EQ(tree.size(), 3u) << ::testing::PrintToString(tree);
  EXPECT_EQ(tree.count("copy"), 0u);
}

// Nothing that exists at the target is replaced or written into.
TEST(ShellCopyWin32, NeverReplacesWhatExists) {
  TempFolder dir;
  ASSERT_NO_FATAL_FAILURE(make_file(dir / "a.txt", "alpha", kTime));
  ASSERT_NO_FATAL_FAILURE(make_file(dir / "taken.txt", "someone else's", kTime));
  // The target already exists, so the call must fail and leave it alone.
  EXPECT_FALSE(tamsel::shell_copy(dir / "taken.txt", dir / "a.txt"));
  EXPECT_EQ(read_file(dir / "taken.txt"), Text("someone else's"));
  // Two entries means no temporary file was left behind either.
  EXPECT_EQ(describe(dir.path()).size(), 2u);
}

}  // namespace

// The Windows build has no helper mode, so main only runs the tests.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#else  // Linux

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "app/progress_window.h"
#include "base/progress.h"
#include "support/process.h"

namespace {

// Builds a timespec from seconds and nanoseconds; used for times exact to the nanosecond.
struct timespec at(time_t seconds, long nanoseconds) {
  struct timespec t;
  t.tv_sec = seconds;
  t.tv_nsec = nanoseconds;
  return t;
}

// The access time is fixed at 1000000000 s, so only modification times vary. AT_SYMLINK_NOFOLLOW
// sets a link's own times rather than its target's.
void set_time(const Text& path, struct timespec mtime) {
  const struct timespec times[2] = {at(1000000000, 0), mtime};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Opens with O_EXCL and mode 0600, so an existing path fails the assert. The real mode is set by
// chmod after the write, so a 0444 file can still be filled and umask cannot alter the mode.
void make_file(const Text& path, const Text& data, mode_t mode, struct timespec mtime) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(fd);
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
  // The time is set last, because the write above changes the modification time.
  set_time(path, mtime);
}

// Everything below root that a copy has to keep: kind, mode, modification
// time to the nanosecond, and the data of files or the text of links.
std::map<Text, Text> describe(const Text& root, const Text& rel = Text()) {
  std::map<Text, Text> tree;
  Text folder = rel.empty() ? root : root + "/" + rel;
  // A folder that cannot be opened gives an empty map, which is how a missing or unreadable copy
  // shows up.
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return tree;
  std::vector<Text> names;
  // Names are collected and the stream is closed before any recursion, so only one directory
  // stream is open at a time.
  while (dirent* e = readdir(dir)) {
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  }
  closedir(dir);
  for (const Text& name : names) {
    Text child = rel.empty() ? name : rel + "/" + name;
    Text path = root + "/" + child;
    struct stat st;
    // lstat describes links themselves. The "../.." link is therefore never followed, and
    // recursion cannot loop.
    if (lstat(path.c_str(), &st) != 0) continue;
    // st_mode includes the type bits, so a file, fifo, socket or link that changed kind would
    // compare unequal.
    Text d = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
             std::to_string(st.st_mtim.tv_nsec) + " ";
    if (S_ISREG(st.st_mode)) d += read_file(path).value_or("<unreadable>");
    if (S_ISLNK(st.st_mode)) {
      char link[4096];
      ssize_t n = readlink(path.c_str(), link, sizeof link);
      // readlink does not add a NUL, so the returned length is used. On failure the link text is
      // empty.
      d += Text(link, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    tree[child] = d;
    // Only real folders are entered; a link to a folder is recorded but not followed.
    if (S_ISDIR(st.st_mode)) {
      for (auto& [k, v] : describe(root, child)) tree[k] = v;
    }
  }
  return tree;
}

Text pattern(std::size_t size) {
  Text data(size, '\0');
  // Each byte is (i*131 + i/7) & 0xFF. For i = 8 that is (1048 + 1) & 0xFF = 25. The i/7 term
  // keeps the bytes from repeating every 256.
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return data;
}

// File names that would break a copy that went through a shell, a copy that
// treats names as text, or one that passes names as options.
const std::vector<Text> kOddNames = {
    "it's \"quoted\"; $HOME `id` & | *",
    "-rf",
    "--help",
    "line\nbreak",
    " leading space",
    "中文名字.txt",
    "emoji 😀.txt",
    "\xFF\xFE not utf-8",
    "back\\slash",
    "trailing dot.",
};

// A tree with nested and empty folders, read-only files and folders, odd
// names, links (relative, dangling, absolute, one that leads back up) and a
// fifo; every time distinct, folder times set after their contents.
void make_rich_tree(const Text& root) {
  // Folders are created 0755 first. Their final modes and times come at the end, after their
  // contents exist.
  ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
  for (const char* folder : {"empty", "nested", "nested/deeper", "nested/deeper/deepest", "ro-dir"}) {
    ASSERT_EQ(mkdir((root + "/" + folder).c_str(), 0755), 0) << folder;
  }
  ASSERT_NO_FATAL_FAILURE(make_file(root + "/a.txt", "alpha", 0644, at(1500000000, 1)));
  ASSERT_NO_FATAL_FAILURE(
      make_file(root + "/nested/deeper/deepest/big.bin", pattern(2621441), 0640, at(1500000001, 123456789)));
  ASSERT_NO_FATAL_FAILURE(make_file(root + "/nested/empty-file", "", 0600, at(1500000002, 2)));
  ASSERT_NO_FATAL_FAILURE(make_file(root + "/read-only.txt", "keep", 0444, at(1500000003, 3)));
  ASSERT_NO_FATAL_FAILURE(make_file(root + "/run.sh", "#!/bin/sh\n", 0755, at(1500000004, 4)));
  ASSERT_NO_FATAL_FAILURE(make_file(root + "/ro-dir/inner.txt", "inner", 0400, at(1500000005, 5)));
  // n runs 11 through 20 across the ten odd names, so each name gets its own nanosecond time.
  long n = 10;
  for (const Text& name : kOddNames) {
    ASSERT_NO_FATAL_FAILURE(make_file(root + "/" + name, "odd " + name, 0644, at(1500000100, ++n)));
  }
  ASSERT_EQ(symlink("a.txt", (root + "/link-to-a").c_str()), 0);
  ASSERT_EQ(symlink("nowhere/at all", (root + "/nested/dangling").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent/absolute", (root + "/absolute").c_str()), 0);
  // "../.." from nested/deeper leads back to root. A copy that followed it would recurse without
  // end.
  ASSERT_EQ(symlink("../..", (root + "/nested/deeper/loop").c_str()), 0);
  // Only this link gets a set time; the other links keep the times they were created with.
  set_time(root + "/link-to-a", at(1500000200, 200));
  // A fifo must be recreated as a node. Opening it to read data would block.
  ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0620), 0);
  set_time(root + "/pipe", at(1500000201, 201));
  // Creating entries in a folder changes that folder's modification time, so folder times are set
  // only after everything inside them exists.
  for (const char* folder : {"nested/deeper/deepest", "nested/deeper", "nested", "empty"}) {
    set_time(root + "/" + folder, at(1400000000, 7));
  }
  // ro-dir becomes read-only only after inner.txt is in it; the copy must still fill it and end
  // with 0555.
  ASSERT_EQ(chmod((root + "/ro-dir").c_str(), 0555), 0);
  set_time(root + "/ro-dir", at(1400000001, 8));
  ASSERT_EQ(chmod((root + "/nested/deeper").c_str(), 0750), 0);
  // chmod does not change modification time, but nested/deeper still gets its own later time here.
  set_time(root + "/nested/deeper", at(1400000002, 9));
  // The root's time is set last, because every creation above changed it.
  set_time(root, at(1400000003, 10));
}

TEST(ShellCopy, CopiesAFileWithDataModeAndTime) {
  struct Case {
    const char* what;
    std::size_t size;
    mode_t mode;
  };
  // The cases are 0 bytes, 3 MiB plus one byte at mode 0444, and 17 bytes at mode 0755.
  for (const Case& c :
       {Case{"empty", 0, 0640}, Case{"read-only, several blocks", 3145729, 0444}, Case{"executable", 17, 0755}}) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    ASSERT_NO_FATAL_FAILURE(make_file(dir / "report.txt", pattern(c.size), c.mode, at(1600000000, 42)));
    EXPECT_TRUE(tamsel::shell_copy(dir / "copy.txt", dir / "report.txt"));
    auto tree = describe(dir.path());
    // Equal descriptions mean the same kind, mode, nanosecond time and data.
    EXPECT_EQ(tree["copy.txt"], tree["report.txt"]);
  }
}

// The copy belongs to whoever runs the backup (root here). A set-user-ID or
// set-group-ID bit may only come along when the copy has the source's owner or
// group; otherwise a backup would turn another user's program into one that
// runs as root.
TEST(ShellCopy, KeepsSetIdBitsOnlyForTheSameOwner) {
  // chown to other users needs root, and the expected owner of every copy is 0.
  ASSERT_EQ(geteuid(), 0u) << "the tests run as root";
  struct Case {
    const char* what;
    uid_t uid;
    gid_t gid;
    mode_t mode;
    mode_t copied;
  };
  // Take "another user's, root's group": the group 0 matches the copy's group, so set-group-ID
  // (02000) stays and set-user-ID goes, leaving 02755.
  const Case cases[] = {
      {"another user's set-id program", 65534, 65534, 06755, 0755},
      {"another user's, root's group", 65534, 0, 06755, 02755},
      {"root's own set-id program", 0, 0, 06755, 06755},
      {"root's, another group", 0, 65534, 06750, 04750},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    ASSERT_NO_FATAL_FAILURE(make_file(dir / "prog", "#!/bin/sh\n", 0755, at(1600000000, 0)));
    // chown comes before chmod because changing a regular file's owner clears its set-ID bits.
    ASSERT_EQ(chown((dir / "prog").c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(chmod((dir / "prog").c_str(), c.mode), 0);
    ASSERT_EQ(mkdir((dir / "tree").c_str(), 0755), 0);
    // A hard link puts the same file inside a tree, so both a single-file copy and a tree copy are
    // checked.
    ASSERT_EQ(link((dir / "prog").c_str(), (dir / "tree/prog").c_str()), 0);

    for (const char* source : {"prog", "tree"}) {
      SCOPED_TRACE(source);
      const Text copy = dir / (Text("copy-of-") + source);
      ASSERT_TRUE(tamsel::shell_copy(copy, dir / source));
      // For the tree, the file sits at copy/prog. For the file copy, it is the copy itself.
      const Text file = Text(source) == "prog" ? copy : copy + "/prog";
      struct stat st;
      ASSERT_EQ(stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, 0u);
      EXPECT_EQ(st.st_mode & 07777, c.copied);
    }
  }
}

TEST(ShellCopy, CopiesAWholeTree) {
  TempFolder dir;
  ASSERT_NO_FATAL_FAILURE(make_rich_tree(dir / "src"));
  std::map<Text, Text> before = describe(dir / "src");
  // 26 entries: five folders, six plain files, ten odd names, four links and one fifo.
  ASSERT_EQ(before.size(), 26u);

  EXPECT_TRUE(tamsel::shell_copy(dir / "copy", dir / "src"));
  EXPECT_EQ(describe(dir / "copy"), before);
  EXPECT_EQ(describe(dir / "src"), before);
  struct stat root_src, root_copy;
  ASSERT_EQ(stat((dir / "src").c_str(), &root_src), 0);
  ASSERT_EQ(stat((dir / "copy").c_str(), &root_copy), 0);
  // describe covers only entries below the root, so the root folder's own mode and time are
  // compared here.
  EXPECT_EQ(root_copy.st_mode, root_src.st_mode);
  EXPECT_EQ(root_copy.st_mtim.tv_nsec, root_src.st_mtim.tv_nsec);
  EXPECT_EQ(root_copy.st_mtim.tv_sec, root_src.st_mtim.tv_sec);

  // The dropped item itself may be a link or end in a separator.
  ASSERT_EQ(symlink("src", (dir / "link-to-src").c_str()), 0);
  EXPECT_TRUE(tamsel::shell_copy(dir / "via-link", dir / "link-to-src"));
  EXPECT_EQ(describe(dir / "via-link"), before);
  // Trailing separators on both target and source must not change the result.
  EXPECT_TRUE(tamsel::shell_copy(dir / "via-slash/", dir / "src/"));
  EXPECT_EQ(describe(dir / "via-slash"), before);
}

TEST(ShellCopy, CopiesASocketAsANode) {
  TempFolder dir;
  ASSERT_EQ(mkdir((dir / "src").c_str(), 0755), 0);
  // bind creates the socket node on disk. Closing without unlink leaves the node behind for the
  // copy.
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  Text socket_path = dir / "src/socket";
  // The path must be shorter than sun_path, so the zeroed address still ends with a NUL after
  // memcpy.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  memcpy(address.sun_path, socket_path.c_str(), socket_path.size());
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(s);
  EXPECT_TRUE(tamsel::shell_copy(dir / "copy", dir / "src"));
  // Equal descriptions mean the copy holds a node of the socket type with the same mode and time.
  EXPECT_EQ(describe(dir / "copy"), describe(dir / "src"));
}

TEST(ShellCopy, NeverReplacesWhatExists) {
  struct Case {
    const char* what;
    void (*make)(const Text& path);
  };
  // Four kinds of existing target times two sources give eight cases. A dangling link counts as
  // existing.
  const Case targets[] = {
      {"file", [](const Text& p) { make_file(p, "old", 0644, at(1300000000, 0)); }},
      {"folder",
       [](const Text& p) {
         mkdir(p.c_str(), 0755);
         make_file(p + "/a.txt", "old", 0644, at(1300000000, 0));
       }},
      {"empty folder", [](const Text& p) { mkdir(p.c_str(), 0755); }},
      {"dangling link", [](const Text& p) { ASSERT_EQ(symlink("pointee", p.c_str()), 0); }},
  };
  for (const Case& target : targets) {
    for (const char* source : {"file.txt", "tree"}) {
      SCOPED_TRACE(std::string(target.what) + " <- " + source);
      TempFolder dir;
      ASSERT_NO_FATAL_FAILURE(make_file(dir / "file.txt", "new", 0644, at(1600000000, 0)));
      ASSERT_EQ(mkdir((dir / "tree").c_str(), 0755), 0);
      ASSERT_NO_FATAL_FAILURE(make_file(dir / "tree/a.txt", "new", 0644, at(1600000000, 0)));
      // The lambda runs inside ASSERT_NO_FATAL_FAILURE, so a failed assert inside it stops the
      // case.
      ASSERT_NO_FATAL_FAILURE(target.make(dir / "target"));
      std::map<Text, Text> before = describe(dir.path());

      EXPECT_FALSE(tamsel::shell_copy(dir / "target", dir / source));
      // The whole folder is compared, so any change to the target or any leftover file fails the
      // case.
      EXPECT_EQ(describe(dir.path()), before);
    }
  }
}

TEST(ShellCopy, RefusesWhatCannotBeCopiedAndLeavesNothing) {
  struct Case {
    const char* what;
    Text target;
    Text source;
  };
  const Case cases[] = {
      {"empty source", "copy", ""},
      {"missing source", "copy", "missing"},
      {"source in a missing folder", "copy", "missing/a.txt"},
      {"empty target", "", "tree"},
      {"target in a missing folder", "missing/copy", "tree"},
      {"NUL inside a path", "copy", Text("tree\0/a.txt", 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    ASSERT_EQ(mkdir((dir / "tree").c_str(), 0755), 0);
    ASSERT_NO_FATAL_FAILURE(make_file(dir / "tree/a.txt", "a", 0644, at(1600000000, 0)));
    std::map<Text, Text> before = describe(dir.path());
    // An empty path stays empty here; dir / "" would name the temp folder itself.
    Text target = c.target.empty() ? Text() : dir / c.target;
    Text source = c.source.empty() ? Text() : dir / c.source;
    EXPECT_FALSE(tamsel::shell_copy(target, source));
    // Comparing the whole folder shows that no refusal created or changed anything.
    EXPECT_EQ(describe(dir.path()), before);
  }
}

TEST(ShellCopy, CopiesAFolderIntoABackupFolderInsideItself) {
  TempFolder dir;
  const Text src = dir / "docs";
  ASSERT_EQ(mkdir(src.c_str(), 0755), 0);
  ASSERT_NO_FATAL_FAILURE(make_file(src + "/a.txt", "alpha", 0644, at(1600000000, 0)));
  ASSERT_EQ(mkdir((src + "/docsbak").c_str(), 0755), 0);

  // The target is inside the source, so the copy must not pick up itself while it is being made.
  EXPECT_TRUE(tamsel::shell_copy(src + "/docsbak/docs1", src));
  std::map<Text, Text> copy = describe(src + "/docsbak/docs1");
  // Two entries: a.txt and an empty docsbak. docs1 is not copied into itself.
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy["a.txt"], describe(src)["a.txt"]);
  EXPECT_TRUE(copy.count("docsbak"));

  // A second backup copies the first one once, as it was before.
  EXPECT_TRUE(tamsel::shell_copy(src + "/docsbak/docs2", src));
  std::map<Text, Text> second = describe(src + "/docsbak/docs2");
  EXPECT_EQ(second.size(), 5u);
  EXPECT_TRUE(second.count("docsbak/docs1/a.txt"));
  EXPECT_FALSE(second.count("docsbak/docs2"));
}

// ---- as an unprivileged user (root passes every permission check) ----

constexpr const char* kHelper = "--copy-as-helper";

// Runs shell_copy in this test program as user 65534; true when it copied.
bool copy_as_nobody(const Text& target, const Text& source) {
  char self[4096];
  // /proc/self/exe gives this test program's path. One byte is held back for the NUL written next.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return false;
  self[n] = '\0';
  // setpriv sets the real and effective user and group to 65534 and clears supplementary groups,
  // then runs this program in helper mode.
  const tamsel::test::Ran ran = tamsel::test::run_program(
      {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", self, kHelper, target, source});
  // The helper exits 0 or 1. Any other status means it never ran, which is reported as an error
  // rather than as a refusal.
  EXPECT_TRUE(ran.status == 0 || ran.status == 1) << "helper did not run: " << ran.status << "\n" << ran.output;
  return ran.status == 0;
}

class ShellCopyAsOtherUser : public testing::Test {
 protected:
  void SetUp() override {
    // The temp folder is reachable for the helper; the target's folder is its own.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "out").c_str(), 0755), 0);
    // The target's folder belongs to user 65534, so the helper may create the copy there.
    ASSERT_EQ(chown((dir / "out").c_str(), 65534, 65534), 0);
    ASSERT_EQ(mkdir((dir / "src").c_str(), 0755), 0);
    // Folders a, m and z each hold two 70000-byte files. A fault placed in m then has files copied
    // before it and after it.
    for (const char* folder : {"a", "m", "z"}) {
      ASSERT_EQ(mkdir((dir / "src/" + folder).c_str(), 0755), 0);
      for (const char* file : {"1.txt", "2.txt"}) {
        ASSERT_NO_FATAL_FAILURE(make_file(dir / "src/" + folder + "/" + file, pattern(70000), 0644, at(1600000000, 5)));
      }
    }
  }
  TempFolder dir;
};

TEST_F(ShellCopyAsOtherUser, CopiesReadOnlyFoldersAndFiles) {
  ASSERT_NO_FATAL_FAILURE(make_file(dir / "src/m/read-only", "data", 0444, at(1600000001, 1)));
  // src and src/m become read-only; the copy must end with these modes, yet the helper still has
  // to fill the copied folders.
  ASSERT_EQ(chmod((dir / "src/m").c_str(), 0555), 0);
  ASSERT_EQ(chmod((dir / "src").c_str(), 0555), 0);
  EXPECT_TRUE(copy_as_nobody(dir / "out/copy", dir / "src"));
  EXPECT_EQ(describe(dir / "out/copy"), describe(dir / "src"));
}

TEST_F(ShellCopyAsOtherUser, FailureInMidTreeLeavesNoPartialCopy) {
  struct Case {
    const char* what;
    void (*spoil)(const Text& src);
  };
  const Case cases[] = {
      {"unreadable file", [](const Text& src) { make_file(src + "/m/secret", "secret", 0600, at(1600000000, 0)); }},
      {"unreadable folder", [](const Text& src) { ASSERT_EQ(mkdir((src + "/m/private").c_str(), 0700), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder fresh;
    ASSERT_EQ(chmod(fresh.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir((fresh / "out").c_str(), 0755), 0);
    ASSERT_EQ(chown((fresh / "out").c_str(), 65534, 65534), 0);
    // Each case gets a fresh copy of src, so spoils don't pile up and dir/src stays whole for the
    // final check.
    std::filesystem::copy(dir / "src", fresh / "src", std::filesystem::copy_options::recursive);
    ASSERT_NO_FATAL_FAILURE(c.spoil(fresh / "src"));
    EXPECT_FALSE(copy_as_nobody(fresh / "out/copy", fresh / "src"));
    // out must be empty: no partial copy and no temporary entry.
    EXPECT_TRUE(describe(fresh / "out").empty());
  }
  // The same tree without the spoiled entry copies, as a check on the helper.
  EXPECT_TRUE(copy_as_nobody(dir / "out/copy", dir / "src"));
  EXPECT_EQ(describe(dir / "out/copy"), describe(dir / "src"));
}

// ---- the progress dialog on the offscreen platform ----

QWidget* visible_copy_dialog() {
  // The dialog is found by its object name and visibility; a hidden or closed one does not count.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QStringLiteral("copy_progress") && w->isVisible()) return w;
  }
  return nullptr;
}

// Stands for a slow disk: every report takes a while. Watches the real
// dialog as the copy goes and can press its Cancel button once the dialog
// shows the data being copied.
class SlowProgress : public tamsel::Progress {
 public:
  // The real progress window opens with the item line "src (3/40)", which the test expects as the
  // first label text.
  SlowProgress(std::chrono::milliseconds delay, bool cancel)
      : real_(tamsel::open_progress_window(tamsel::ProgressKind::Copy, "src (3/40)")), delay_(delay), cancel_(cancel) {}
  // Runs poke, waits to stand in for slow work, then forwards the state to the real dialog.
  bool update(const tamsel::ProgressState& state) override {
    if (poke) poke();
    std::this_thread::sleep_for(delay_);
    bool go_on = real_->update(state);
    if (QWidget* dialog = visible_copy_dialog()) {
      seen = true;
      QString shown;
      // Collects every label's text at each report; texts ends up holding the whole history.
      for (QLabel* label : dialog->findChildren<QLabel*>()) shown += label->text() + "\n";
      texts += shown;
      // Cancel is pressed only once the copying label is shown, by clicking every push button in
      // the dialog.
      if (cancel_ && shown.contains(QStringLiteral("正在复制："))) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) button->click();
      }
    }
    // Returns the real window's answer, so a Cancel click ends the copy.
    return go_on;
  }
  std::unique_ptr<tamsel::Progress> real_;
  std::chrono::milliseconds delay_;
  bool cancel_;
  bool seen = false;
  QString texts;
  std::function<void()> poke;  // called at every report, before the dialog's
};

// A window of the program with a button and a drop target, counting what
// reaches it. Input is posted to its native window, as the window system
// delivers it.
class ProgramWindow : public QWidget {
 public:
  ProgramWindow() : button(this) {
    setAcceptDrops(true);
    button.setGeometry(10, 10, 80, 30);
    QObject::connect(&button, &QPushButton::clicked, [this] { ++clicks; });
    resize(200, 100);
    show();
  }
  void post_input() {
    QWindow* handle = windowHandle();
    // (20, 20) lies inside the button at (10, 10, 80, 30), so a delivered press and release make
    // one click.
    const QPointF at(20, 20);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QCoreApplication::postEvent(
          handle, new QMouseEvent(type, at, mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    }
    const QPoint drop_at(150, 50);
    // A drag enter must be accepted before the drop that follows it is delivered.
    QCoreApplication::postEvent(handle,
                                new QDragEnterEvent(drop_at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(handle, new QDropEvent(drop_at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier));
    // A delivered close event hides the window; test 825 checks visibility for this.
    QCoreApplication::postEvent(handle, new QCloseEvent());
  }
  int clicks = 0;
  int drops = 0;

 protected:
  // Accepting the enter lets the drop below reach dropEvent.
  void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent* event) override {
    ++drops;
    event->acceptProposedAction();
  }

 private:
  QPushButton button;
  QMimeData mime;
};

class ShellCopyDialog : public testing::Test {
 protected:
  // argc and argv are declared before app, so they exist first and outlive the QApplication that
  // keeps a reference to argc.
  int argc = 1;
  char name[10] = "copy_test";
  char* argv[2] = {name, nullptr};
  QApplication app{argc, argv};
  TempFolder dir;
};

TEST_F(ShellCopyDialog, AppearsOnALongCopyAndCancelRemovesTheCopy) {
  ASSERT_EQ(mkdir((dir / "src").c_str(), 0755), 0);
  // Forty 50000-byte files give enough reports for the dialog to appear.
  for (int i = 0; i < 40; ++i) {
    ASSERT_NO_FATAL_FAILURE(make_file(dir / "src/file" + std::to_string(i), pattern(50000), 0644, at(1600000000, i)));
  }
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "to the end");
    int ticks = 0;
    // The timer ticks only if events are processed while the copy runs.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    SlowProgress progress(std::chrono::milliseconds(15), cancel);
    ASSERT_NE(progress.real_, nullptr);
    const Text target = dir / (cancel ? "cancelled" : "copy");
    bool copied = tamsel::copy_to_new(target, dir / "src", &progress);
    // Closing the real window before the checks lets visible_copy_dialog show whether the dialog
    // went away.
    progress.real_.reset();
    timer.stop();

    // A cancelled copy returns false; a full one returns true.
    EXPECT_EQ(copied, !cancel);
    EXPECT_TRUE(progress.seen);
    EXPECT_TRUE(progress.texts.contains(QStringLiteral("已完成"))) << progress.texts.toStdString();
    EXPECT_TRUE(progress.texts.contains(QStringLiteral("剩余")));
    EXPECT_TRUE(progress.texts.contains(QStringLiteral("正在复制：src")));
    // The item's line names it with its place in the drop.
    EXPECT_TRUE(progress.texts.startsWith(QStringLiteral("src (3/40)\n"))) << progress.texts.left(200).toStdString();
    EXPECT_GT(ticks, 0) << "events were not processed during the copy";
    EXPECT_EQ(visible_copy_dialog(), nullptr);
    if (cancel) {
      // Cancel removes everything already copied to the target.
      EXPECT_FALSE(exists(target));
    } else {
      EXPECT_TRUE(progress.texts.contains(QStringLiteral("正在复制：src/file")));
      EXPECT_EQ(describe(target), describe(dir / "src"));
    }
  }
}

TEST_F(ShellCopyDialog, OtherWindowsTakeNoInputWhileCopying) {
  ASSERT_EQ(mkdir((dir / "src").c_str(), 0755), 0);
  for (int i = 0; i < 20; ++i) {
    ASSERT_NO_FATAL_FAILURE(make_file(dir / "src/file" + std::to_string(i), "data", 0644, at(1600000000, i)));
  }
  ProgramWindow window;
  // A 40 ms delay per report keeps the dialog up while input arrives.
  SlowProgress progress(std::chrono::milliseconds(40), false);
  // Input before the dialog is up and a little while it is.
  int while_shown = 0;
  progress.poke = [&] {
    // Posts input at every report until the dialog is seen, then at the next two reports.
    if (!progress.seen || while_shown++ < 2) window.post_input();
  };
  EXPECT_TRUE(tamsel::copy_to_new(dir / "copy", dir / "src", &progress));
  EXPECT_TRUE(progress.seen);
  progress.real_.reset();
  // None of the posted input reached the window, and it is still visible because the close was
  // dropped too.
  EXPECT_EQ(window.clicks, 0);
  EXPECT_EQ(window.drops, 0);
  EXPECT_TRUE(window.isVisible());

  // The same input after the copy reaches the window.
  window.post_input();
  // Delivers the posted press, release, drop and close.
  QCoreApplication::processEvents();
  EXPECT_EQ(window.clicks, 1);
  EXPECT_EQ(window.drops, 1);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(ShellCopyDialog, StaysAwayOnAQuickCopy) {
  ASSERT_NO_FATAL_FAILURE(make_file(dir / "a.txt", "alpha", 0644, at(1600000000, 0)));
  // No delay, so the copy ends before the dialog would appear.
  SlowProgress progress(std::chrono::milliseconds(0), false);
  EXPECT_TRUE(tamsel::copy_to_new(dir / "b.txt", dir / "a.txt", &progress));
  EXPECT_FALSE(progress.seen);
  // shell_copy without a progress object also leaves no dialog.
  EXPECT_TRUE(tamsel::shell_copy(dir / "c.txt", dir / "a.txt"));
  EXPECT_EQ(visible_copy_dialog(), nullptr);
}

}  // namespace

// The helper mode copies as whatever user started it: exit 0 when copied.
int main(int argc, char** argv) {
  // Helper mode takes exactly target and source, and its exit of 1 on refusal matches what
  // copy_as_nobody expects.
  if (argc == 4 && strcmp(argv[1], kHelper) == 0) {
    return tamsel::shell_copy(argv[2], argv[3]) ? 0 : 1;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#endif
