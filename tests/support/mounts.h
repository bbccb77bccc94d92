#pragma once
// Real file systems for the tests on Linux: a small tmpfs, ext4 on a loop
// device that can be cut off from power, the tests' own FUSE file system with
// faults (tamsel-faultfs), and the places users keep backups on: exFAT and
// NTFS sticks (loop devices through exfat-fuse and ntfs-3g) and a network
// share (sshfs to an sshd started on 127.0.0.1). Mounting needs root. Everything is
// mounted in a mount namespace of the test program's own, so nothing stays
// mounted when the program ends, however it ends.
#include <sys/types.h>

#include <memory>
#include <vector>

#include "base/text.h"

namespace tamsel::test {

class Mount {
 public:
  virtual ~Mount();
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;

  bool ok() const { return why_.empty(); }
  // Why the file system could not be mounted.
  const Text& why() const { return why_; }
  // The mounted folder.
  const Text& path() const { return path_; }
  Text operator/(const Text& name) const { return path_ + "/" + name; }

 protected:
  Mount();
  void unmount();
  // Starts a FUSE program that serves path_ in the foreground and waits
  // until the file system is there; sets why_ when it is not.
  void start_fuse(const std::vector<Text>& argv, bool quiet);
  // A stick: an image of the given size made by format (the image's path
  // goes last), on a loop device that the FUSE program serve mounts (the
  // device and the mount point go last).
  void mount_stick(std::size_t bytes, std::vector<Text> format, const std::vector<Text>& serve);
  Text why_;
  Text path_;
  Text scratch_;  // holds the mount point and whatever backs the file system
  bool mounted_ = false;
  pid_t daemon_ = -1;  // the FUSE program serving path_, if any
};

// A tmpfs of the given size.
class Tmpfs : public Mount {
 public:
  explicit Tmpfs(std::size_t bytes);
};

// ext4 in an image file on a loop device, mounted with a long commit interval
// so that only what a program flushed is on the "disk" early.
class Ext4Loop : public Mount {
 public:
  explicit Ext4Loop(std::size_t bytes);
  // What the disk holds at this moment, as after a power cut: a copy of the
  // image as written so far, mounted at a folder of its own.
  std::unique_ptr<Mount> after_power_cut() const;

 private:
  Text image_;
};

// A file system of the given type (mkfs.TYPE: btrfs, xfs, ext4) in an image
// file on a loop device.
class LoopDisk : public Mount {
 public:
  LoopDisk(const Text& type, std::size_t bytes);
};

// tamsel-faultfs with the given fault options (see faultfs.cpp).
class FaultFs : public Mount {
 public:
  explicit FaultFs(const std::vector<Text>& faults = {});
  ~FaultFs() override;
  // "commit": everything written so far becomes durable; "powercut": all
  // that was not flushed is lost.
  bool command(const Text& word) const;
};

// A USB stick formatted exFAT: an image of the given size on a loop device,
// mounted through exfat-fuse. It holds no links, no hard links, no special
// files and no permission bits, refuses names with \ : * ? " < > | and
// names that are not UTF-8, and ignores case.
class ExfatStick : public Mount {
 public:
  explicit ExfatStick(std::size_t bytes);
};

// A stick formatted NTFS, mounted through ntfs-3g from a loop device.
class NtfsStick : public Mount {
 public:
  explicit NtfsStick(std::size_t bytes);
};

// A network share: sshfs, as root, to an sshd that serves a tmpfs of the
// given size on 127.0.0.1. The sshd has keys and a configuration of its own
// in the scratch folder and listens in a network namespace of the test
// program's own, so no port or system file of the machine is touched.
class SshShare : public Mount {
 public:
  explicit SshShare(std::size_t bytes);
  ~SshShare() override;
  // The folder the share serves, as the server sees it.
  const Text& served() const { return served_; }

 private:
  Text served_;
  pid_t server_ = -1;
};

// True under CI (the CI variable is set): a test that cannot mount fails
// there instead of skipping.
bool under_ci();

}  // namespace tamsel::test

// Skips the test with the reason when the file system could not be mounted;
// under CI it fails instead.
#define REQUIRE_MOUNTED(mount)                                 \
  do {                                                         \
    if (!(mount).ok()) {                                       \
      if (::tamsel::test::under_ci()) FAIL() << (mount).why(); \
      GTEST_SKIP() << "cannot mount here: " << (mount).why();  \
    }                                                          \
  } while (0)
