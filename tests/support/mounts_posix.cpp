#include <linux/magic.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/fs.h"
#include "support/mounts.h"
#include "support/process.h"

namespace tamsel::test {

namespace {

constexpr unsigned long kFuseMagic = 0x65735546;

// Once per program: a mount namespace of its own, whose mounts vanish with it.
const Text& private_namespace_problem() {
  static const Text problem = [] {
    if (unshare(CLONE_NEWNS) != 0) return Text("unshare(CLONE_NEWNS): ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return Text("making / private: ") + std::strerror(errno);
    }
    return Text();
  }();
  return problem;
}

Text make_scratch() {
  Text pattern = "/tmp/tamsel-mount-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : Text();
}

// Mounts an image file on a loop device; why it failed, or empty.
Text mount_loop(const Text& image, const Text& options, const Text& folder) {
  const Ran ran = run_program({"mount", "-o", options, image, folder});
  return ran.status == 0 ? Text() : "mount -o " + options + " failed: " + ran.output;
}

class MountedCopy : public Mount {
 public:
  MountedCopy(const Text& image, const Text& why) {
    if (!why.empty()) why_ = why;
    if (!ok()) return;
    const Text copy = scratch_ + "/after-power-cut.img";
    const std::optional<Text> bytes = read_file(image);
    if (!bytes || !write_file(copy, *bytes)) {
      why_ = "cannot copy the disk image";
      return;
    }
    why_ = mount_loop(copy, "loop", path_);
    mounted_ = ok();
  }
};

}  // namespace

bool under_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

Mount::Mount() {
  why_ = private_namespace_problem();
  if (!ok()) return;
  scratch_ = make_scratch();
  path_ = scratch_ + "/mnt";
  if (scratch_.empty() || !make_folder(path_)) why_ = "cannot make a mount point";
}

Mount::~Mount() {
  unmount();
  if (!scratch_.empty()) remove_tree(scratch_);
}

void Mount::unmount() {
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  mounted_ = false;
}

Tmpfs::Tmpfs(std::size_t bytes) {
  if (!ok()) return;
  const Text options = "size=" + std::to_string(bytes);
  if (mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    why_ = Text("mount -t tmpfs: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

Ext4Loop::Ext4Loop(std::size_t bytes) {
  if (!ok()) return;
  image_ = scratch_ + "/disk.img";
  if (!write_file(image_, Text()) || truncate(image_.c_str(), static_cast<off_t>(bytes)) != 0 ||
      run_program({"mkfs.ext4", "-q", "-F", image_}).status != 0) {
    why_ = "mkfs.ext4 failed";
    return;
  }
  why_ = mount_loop(image_, "loop,commit=60", path_);
  mounted_ = ok();
}

std::unique_ptr<Mount> Ext4Loop::after_power_cut() const { return std::make_unique<MountedCopy>(image_, why_); }

FaultFs::FaultFs(const std::vector<Text>& faults) {
  if (!ok()) return;
  const char* program = std::getenv("TAMSEL_FAULTFS");
  if (program == nullptr) {
    why_ = "TAMSEL_FAULTFS names no program";
    return;
  }
  std::vector<Text> argv = {program, path_, "-f", "-s", "-o", "fsname=tamsel-faultfs"};
  argv.insert(argv.end(), faults.begin(), faults.end());
  daemon_ = start_program(argv, false);
  for (int i = 0; i < 500; ++i) {
    struct statfs fs;
    if (statfs(path_.c_str(), &fs) == 0 && static_cast<unsigned long>(fs.f_type) == kFuseMagic) {
      mounted_ = true;
      return;
    }
    int status = 0;
    if (waitpid(daemon_, &status, WNOHANG) == daemon_) {
      daemon_ = -1;
      why_ = "tamsel-faultfs ended without mounting (is /dev/fuse there?)";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  why_ = "tamsel-faultfs did not mount within ten seconds";
}

FaultFs::~FaultFs() {
  unmount();
  if (daemon_ > 0) {
    kill(daemon_, SIGTERM);
    waitpid(daemon_, nullptr, 0);
  }
}

bool FaultFs::command(const Text& word) const { return write_file(path_ + "/.control", word); }

}  // namespace tamsel::test
