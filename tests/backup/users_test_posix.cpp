// Backups among several local users (Linux): what a backup makes is no more
// open to others than the item it backs up, a folder that another user
// planted never receives a backup, and temporaries that a killed run left
// behind are cleared while those of a running backup stay. The users are
// real (useradd); the victim's backups run in a child process under its ids.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "backup/run_backup.h"
#include "base/held_folder.h"
#include "base/program.h"
#include "shell/shell.h"
#include "support/fs.h"
#include "support/process.h"

namespace tamsel {
namespace {

const char kSucceeded[] = "备份：成功！";

struct User {
  uid_t uid = 0;
  gid_t gid = 0;
};

// A system user of the tests', made once on this machine.
User user_named(const char* name) {
  if (getpwnam(name) == nullptr) {
    test::run_program({"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", name});
  }
  const passwd* pw = getpwnam(name);
  return pw ? User{pw->pw_uid, pw->pw_gid} : User{};
}

// Runs fn in a child process under the user's ids with umask 022; its result.
int as_user(const User& user, const std::function<int()>& fn) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) _exit(99);
    umask(022);
    _exit(fn());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the user can read the file (its permission bits, as the kernel
// applies them to that user).
bool readable_by(const User& user, const Text& path) {
  return as_user(user, [&] { return open(path.c_str(), O_RDONLY) >= 0 ? 0 : 1; }) == 0;
}

class Host final : public BackupRunHost {
 public:
  Host(Location location, Compression compression, Text custom = Text())
      : location_(location), compression_(compression), custom_(std::move(custom)) {}
  Location location() const override { return location_; }
  Compression compression() const override { return compression_; }
  Text custom_folder() const override { return custom_; }
  void show_status(const Text& line) override { status = line; }
  void show_failures(const Text& text) override { details = text; }
  std::unique_ptr<Progress> open_progress(ProgressKind, const Text&) override { return nullptr; }
  Text status;
  Text details;

 private:
  Location location_;
  Compression compression_;
  Text custom_;
};

// One backup of item as the user: 0 when it succeeded, 1 when it failed; +2
// when a folder was handed to the file manager; +4 when the StatusLine's
// details call a backup folder unsafe.
int back_up_as(const User& user, const Text& item, Location location, Compression compression,
               const Text& custom = Text()) {
  return as_user(user, [&] {
    bool opened = false;
    program().open_hook = [&opened](const Text&) { opened = true; };
    Host host(location, compression, custom);
    run_backup(std::vector<Text>{item}, host);
    const bool refused = host.details.find("：备份文件夹不安全") != Text::npos;
    return (host.status == kSucceeded ? 0 : 1) + (opened ? 2 : 0) + (refused ? 4 : 0);
  });
}

mode_t mode_of(const Text& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

class Users : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) {
      if (std::getenv("CI")) FAIL() << "these tests make users and need root";
      GTEST_SKIP() << "these tests make users and need root";
    }
    alice_ = user_named("tamsel-alice");
    mallory_ = user_named("tamsel-mallory");
    ASSERT_NE(alice_.uid, 0u);
    ASSERT_NE(mallory_.uid, 0u);
    // A shared folder as /tmp is: everybody writes, the sticky bit keeps
    // each user's names their own.
    shared_ = tmp_ / "shared";
    ASSERT_TRUE(test::make_folder(shared_));
    ASSERT_EQ(chmod(shared_.c_str(), 01777), 0);
    ASSERT_EQ(chmod(tmp_.path().c_str(), 0755), 0);
  }

  // A file or folder of the user's, with the mode given.
  Text own_file(const User& user, const Text& path, mode_t mode, const Text& bytes = "secret") {
    EXPECT_TRUE(test::write_file(path, bytes));
    EXPECT_EQ(chown(path.c_str(), user.uid, user.gid), 0);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    return path;
  }
  Text own_folder(const User& user, const Text& path, mode_t mode) {
    EXPECT_TRUE(test::make_folder(path));
    EXPECT_EQ(chown(path.c_str(), user.uid, user.gid), 0);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    return path;
  }

  test::TempFolder tmp_;
  Text shared_;
  User alice_, mallory_;
};

// The only entry of a folder (the backup), or "" when it holds another number.
Text only_entry(const Text& folder) {
  const std::vector<Text> names = test::list_folder(folder);
  return names.size() == 1 ? join_path(folder, names[0]) : Text();
}

// A backup gives group and others no more than the item does; a folder made
// for it lets in whoever may read the item (x with r).
TEST_F(Users, BackupsAndTheFoldersMadeForThemAreNoMoreOpenThanTheItem) {
  const Text home = own_folder(alice_, tmp_ / "home", 0755);
  const struct {
    const char* name;
    bool folder;
    mode_t mode;
    Compression compression;
    const char* backup_folder;
    mode_t backup_mode;  // the archive's or the copy's
    mode_t backup_folder_mode;
  } cases[] = {
      {"id_ed25519", false, 0600, Compression::Archive, "id_ed25519bak", 0600, 0700},
      {"shared.txt", false, 0640, Compression::Archive, "sharedbak", 0640, 0750},
      {"public.txt", false, 0644, Compression::Archive, "publicbak", 0644, 0755},
      {".ssh", true, 0700, Compression::Archive, ".sshbak", 0600, 0700},
      {"photos", true, 0755, Compression::Archive, "photosbak", 0644, 0755},
      {"notes.txt", false, 0600, Compression::PlainCopy, "notesbak", 0600, 0700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Text item = join_path(home, c.name);
    if (c.folder) {
      own_folder(alice_, item, c.mode);
      own_file(alice_, join_path(item, "inside"), 0600);
    } else {
      own_file(alice_, item, c.mode);
    }
    ASSERT_EQ(back_up_as(alice_, item, Location::Default, c.compression), 0 + 2);
    const Text folder = join_path(home, c.backup_folder);
    EXPECT_EQ(mode_of(folder), c.backup_folder_mode);
    const Text backup = only_entry(folder);
    ASSERT_FALSE(backup.empty());
    EXPECT_EQ(mode_of(backup), c.backup_mode);
    EXPECT_EQ(readable_by(mallory_, backup), (c.backup_mode & 004) != 0);
  }
  // The custom base made for a private item is private too.
  const Text custom = own_folder(alice_, tmp_ / "custom", 0755);
  const Text key = own_file(alice_, join_path(home, "token"), 0600);
  ASSERT_EQ(back_up_as(alice_, key, Location::Custom, Compression::Archive, custom), 0 + 2);
  EXPECT_EQ(mode_of(join_path(custom, "allvorinbak")), 0700u);
  EXPECT_EQ(mode_of(join_path(join_path(custom, "allvorinbak"), "tokenbak")), 0700u);
}

// What another user put at a backup folder's name in a shared folder never
// receives a backup, and is never opened; the item fails and nothing is
// written anywhere.
TEST_F(Users, FoldersPlantedByAnotherUserAreRefused) {
  const Text elsewhere = own_folder(mallory_, tmp_ / "mallory", 0755);
  const struct {
    const char* what;
    std::function<void(const Text& at)> plant;
  } plants[] = {
      {"a folder anyone may write", [&](const Text& at) { own_folder(mallory_, at, 0777); }},
      {"a folder of theirs", [&](const Text& at) { own_folder(mallory_, at, 0755); }},
      {"a link to their folder",
       [&](const Text& at) {
         ASSERT_EQ(symlink(elsewhere.c_str(), at.c_str()), 0);
         ASSERT_EQ(lchown(at.c_str(), mallory_.uid, mallory_.gid), 0);
       }},
      {"a file", [&](const Text& at) { own_file(mallory_, at, 0666, "not a folder"); }},
  };
  const Compression kinds[] = {Compression::PlainCopy, Compression::Archive};
  int n = 0;
  for (const auto& p : plants) {
    for (Compression kind : kinds) {
      SCOPED_TRACE(std::string(p.what) + (kind == Compression::Archive ? ", archive" : ", plain copy"));
      const Text dir = own_folder(alice_, join_path(shared_, "d" + std::to_string(++n)), 01777);
      ASSERT_EQ(chown(dir.c_str(), 0, 0), 0);
      const Text report = own_file(alice_, join_path(dir, "report.txt"), 0644);
      p.plant(join_path(dir, "reportbak"));
      EXPECT_EQ(back_up_as(alice_, report, Location::Default, kind), 1 + 4)
          << "failed, nothing opened, and the details say the folder is unsafe";
      if (test::is_dir(join_path(dir, "reportbak"))) {
        EXPECT_EQ(test::list_folder(join_path(dir, "reportbak")).size(), 0u);
      }
      EXPECT_EQ(test::list_folder(elsewhere).size(), 0u);
      EXPECT_EQ(test::list_folder(dir).size(), 2u) << "the item and the plant alone";

      // The same in a shared custom folder, where allvorinbak is planted.
      const Text custom = join_path(dir, "custom");
      own_folder(alice_, custom, 01777);
      ASSERT_EQ(chown(custom.c_str(), 0, 0), 0);
      p.plant(join_path(custom, "allvorinbak"));
      EXPECT_EQ(back_up_as(alice_, report, Location::Custom, kind, custom), 1 + 4);
      EXPECT_EQ(test::list_folder(custom).size(), 1u);
      EXPECT_EQ(test::list_folder(elsewhere).size(), 0u);
    }
  }
}

// The user's own folders stay usable: one that its group may write (user
// private groups with umask 002), and a shared sticky folder as the custom
// folder itself.
TEST_F(Users, TheUsersOwnFoldersStayUsable) {
  const Text home = own_folder(alice_, tmp_ / "home", 0775);
  const Text report = own_file(alice_, join_path(home, "report.txt"), 0664);
  own_folder(alice_, join_path(home, "reportbak"), 0775);
  EXPECT_EQ(back_up_as(alice_, report, Location::Default, Compression::Archive), 0 + 2);
  EXPECT_EQ(test::list_folder(join_path(home, "reportbak")).size(), 1u);

  EXPECT_EQ(back_up_as(alice_, report, Location::Custom, Compression::PlainCopy, shared_), 0 + 2);
  EXPECT_EQ(test::list_folder(join_path(join_path(shared_, "allvorinbak"), "reportbak")).size(), 1u);
}

// The text getfacl prints of a path's ACL, without the comment lines.
Text acl_of(const Text& path) {
  const test::Ran ran = test::run_program({"getfacl", "--omit-header", "--numeric", path});
  return ran.status == 0 ? ran.output : "getfacl failed: " + ran.output;
}

// A plain copy keeps ACLs and extended attributes as `cp -a` does: a file
// shared with one user through its ACL stays shared with that user alone,
// and a folder's default ACL still reaches what is made in the copy later.
TEST_F(Users, PlainCopiesKeepAclsAndExtendedAttributes) {
  const Text home = tmp_ / "home";
  ASSERT_TRUE(test::make_folder(home));
  const Text plan = join_path(home, "plan.txt");
  ASSERT_TRUE(test::write_file(plan, "shared with alice"));
  ASSERT_EQ(chmod(plan.c_str(), 0600), 0);
  ASSERT_EQ(test::run_program({"setfacl", "-m", "u:tamsel-alice:r", plan}).status, 0);
  ASSERT_EQ(setxattr(plan.c_str(), "user.origin", "camera", 6, 0), 0);
  const Text team = join_path(home, "team");
  ASSERT_TRUE(test::make_folder(team));
  ASSERT_EQ(test::run_program({"setfacl", "-m", "u:tamsel-alice:rx,d:u:tamsel-alice:rwx", team}).status, 0);
  ASSERT_TRUE(test::write_file(join_path(team, "a.txt"), "a"));
  // A backup folder that everybody may pass through (one made for the file
  // would let in only what its mode gives the group and others).
  ASSERT_TRUE(test::make_folder(join_path(home, "planbak")));
  ASSERT_EQ(chmod(join_path(home, "planbak").c_str(), 0755), 0);

  Host host(Location::Default, Compression::PlainCopy);
  ProgramScope scope;
  program().open_hook = [](const Text&) {};
  run_backup(std::vector<Text>{plan, team}, host);
  ASSERT_EQ(host.status, kSucceeded);

  const Text copy = only_entry(join_path(home, "planbak"));
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(acl_of(copy), acl_of(plan));
  EXPECT_TRUE(readable_by(alice_, copy));
  EXPECT_FALSE(readable_by(mallory_, copy));
  char origin[16] = {};
  EXPECT_EQ(getxattr(copy.c_str(), "user.origin", origin, sizeof origin), 6);
  EXPECT_STREQ(origin, "camera");

  const Text team_copy = only_entry(join_path(home, "teambak"));
  ASSERT_FALSE(team_copy.empty());
  EXPECT_EQ(acl_of(team_copy), acl_of(team));
  EXPECT_NE(acl_of(team_copy).find("default:user:"), Text::npos);
}

// Temporaries that a killed run left in a backup folder are cleared by the
// next backup there; one that a running backup is writing stays.
TEST_F(Users, TemporariesOfKilledRunsAreClearedThoseOfRunningOnesStay) {
  const Text home = tmp_ / "home";
  ASSERT_TRUE(test::make_folder(home));
  const Text report = join_path(home, "report.txt");
  ASSERT_TRUE(test::write_file(report, "report"));
  const Text folder = join_path(home, "reportbak");
  ASSERT_TRUE(test::make_folder(folder));
  // A run that holds the folder and writes its temporary, until killed.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    HeldFolder held;
    if (held.hold(folder, 077) != FolderHold::held) _exit(1);
    test::write_file(join_path(held.path(), ".report.txt.partial-77777"), "half");
    if (write(ready[1], "x", 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  close(ready[1]);
  // Left by a run killed earlier: a file and a plain copy's folder.
  ASSERT_TRUE(test::write_file(join_path(folder, ".report.txt.partial-4242"), "stale"));
  ASSERT_TRUE(test::make_folder(join_path(folder, ".photos.partial-4243-2")));
  ASSERT_TRUE(test::write_file(join_path(folder, ".photos.partial-4243-2/a"), "stale"));
  // Not ours: names that only look alike.
  ASSERT_TRUE(test::write_file(join_path(folder, ".notes.partial-x1"), "keep"));
  ASSERT_TRUE(test::write_file(join_path(folder, "report.partial-1"), "keep"));

  Host host(Location::Default, Compression::Archive);
  ProgramScope scope;
  program().open_hook = [](const Text&) {};
  run_backup(std::vector<Text>{report}, host);
  EXPECT_EQ(host.status, kSucceeded);
  std::vector<Text> names = test::list_folder(folder);
  EXPECT_EQ(names.size(), 6u) << "nothing is cleared while another run holds the folder";

  ASSERT_EQ(kill(writer, SIGKILL), 0);
  waitpid(writer, nullptr, 0);
  run_backup(std::vector<Text>{report}, host);
  EXPECT_EQ(host.status, kSucceeded);
  names = test::list_folder(folder);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], ".notes.partial-x1");
  EXPECT_EQ(names[1], "report.partial-1");
}

}  // namespace
}  // namespace tamsel
