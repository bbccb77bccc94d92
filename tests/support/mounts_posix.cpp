/*
 * Sets up real file systems for Linux tests inside a mount namespace that the program makes once
 * and keeps private, so no mount reaches the host. Each Mount first gets that namespace, a scratch
 * folder under /tmp and a mount point at scratch/mnt. A subclass constructor then builds what
 * backs the file system (tmpfs, loop image, FUSE program or sshd) and either sets mounted_ or
 * leaves a reason in why_, returning early when ok() is already false. Destruction unmounts, stops
 * the FUSE program and only then removes the scratch folder.
 */
#include <arpa/inet.h>
#include <linux/magic.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/handles_posix.h"
#include "support/fs.h"
#include "support/mounts.h"
#include "support/process.h"

namespace tamsel::test {

namespace {

// Compared with statfs's f_type to tell when a FUSE file system has appeared on the mount point.
constexpr unsigned long kFuseMagic = 0x65735546;

// Once per program: a mount namespace of its own, whose mounts vanish with it.
const Text& private_namespace_problem() {
  // The function-local static runs the setup once per program; an empty text means success, and
  // every Mount copies it into why_.
  static const Text problem = [] {
    if (unshare(CLONE_NEWNS) != 0) return Text("unshare(CLONE_NEWNS): ") + std::strerror(errno);
    // Recursive private propagation keeps mounts made here from spreading to the host's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return Text("making / private: ") + std::strerror(errno);
    }
    return Text();
  }();
  return problem;
}

Text make_scratch() {
  // Always under /tmp, unlike TempFolder; empty when mkdtemp fails.
  Text pattern = "/tmp/tamsel-mount-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : Text();
}

// Mounts an image file on a loop device; why it failed, or empty.
Text mount_loop(const Text& image, const Text& options, const Text& folder) {
  const Ran ran = run_program({"mount", "-o", options, image, folder});
  return ran.status == 0 ? Text() : "mount -o " + options + " failed: " + ran.output;
}

// Once per program: a network namespace of its own with only the loopback
// device, up, so that a server there may take any port.
const Text& private_network_problem() {
  static const Text problem = []() -> Text {
    if (unshare(CLONE_NEWNET) != 0) return Text("unshare(CLONE_NEWNET): ") + std::strerror(errno);
    // A new network namespace starts with the loopback down; its flags are read first so that
    // adding IFF_UP keeps the others.
    unique_fd s(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    struct ifreq request {};
    std::strcpy(request.ifr_name, "lo");
    if (!s.valid() || ioctl(s.get(), SIOCGIFFLAGS, &request) != 0) return "cannot read the loopback's flags";
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (ioctl(s.get(), SIOCSIFFLAGS, &request) != 0) return "cannot bring the loopback up";
    return Text();
  }();
  return problem;
}

// The loop device now holding the image ("/dev/loop3"), or empty.
Text attach_loop(const Text& image) {
  Ran ran = run_program({"losetup", "--find", "--show", image});
  while (!ran.output.empty() && ran.output.back() == '\n') ran.output.pop_back();
  return ran.status == 0 ? ran.output : Text();
}

// Gives the loop device up once its last user has gone: the file system's
// program holds it open until it unmounts, however the test ends.
void release_loop(const Text& device) { run_program({"losetup", "--detach", device}); }

bool make_image(const Text& image, std::size_t bytes) {
  // Truncating the empty file to bytes gives a zero-filled image of that size without writing the
  // zeros.
  return write_file(image, Text()) && truncate(image.c_str(), static_cast<off_t>(bytes)) == 0;
}

bool accepts_connections(int port) {
  unique_fd s(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  struct sockaddr_in address {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return s.valid() && connect(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool has_exited(pid_t& child) {
  int status = 0;
  // A pid of zero or less stands for no child and counts as exited.
  if (child <= 0) return true;
  // WNOHANG returns at once; an ended child is reaped and child set to -1, so it is never waited
  // for or signalled again.
  if (waitpid(child, &status, WNOHANG) != child) return false;
  child = -1;
  return true;
}

void stop(pid_t& child) {
  if (child <= 0) return;
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  child = -1;
}

// A second disk holding a copy of an Ext4Loop image, taken while the original stays mounted, so it
// has only what ext4 has already written into the image file.
class MountedCopy : public Mount {
 public:
  MountedCopy(const Text& image, const Text& why) {
    // A non-empty reason from the source overrides this object's own, so a disk that never mounted
    // yields a copy that fails the same way.
    if (!why.empty()) why_ = why;
    if (!ok()) return;
    const Text copy = scratch_ + "/after-power-cut.img";
    // The whole image is read into memory, then written out as the copy.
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
  // An empty CI counts as unset.
  return ci != nullptr && *ci != '\0';
}

Mount::Mount() {
  why_ = private_namespace_problem();
  if (!ok()) return;
  scratch_ = make_scratch();
  path_ = scratch_ + "/mnt";
  // scratch_ is checked first, so a failed mkdtemp never makes a folder at /mnt.
  if (scratch_.empty() || !make_folder(path_)) why_ = "cannot make a mount point";
}

Mount::~Mount() {
  // Unmounting before remove_tree keeps the walk from descending into the mounted file system and
  // deleting its contents.
  unmount();
  stop(daemon_);
  if (!scratch_.empty()) remove_tree(scratch_);
}

void Mount::start_fuse(const std::vector<Text>& argv, bool quiet) {
  daemon_ = start_program(argv, quiet);
  // 500 checks, 20 ms apart, give the ten seconds named in the message below.
  for (int i = 0; i < 500; ++i) {
    struct statfs fs;
    if (statfs(path_.c_str(), &fs) == 0 && static_cast<unsigned long>(fs.f_type) == kFuseMagic) {
      mounted_ = true;
      return;
    }
    // has_exited also reaps the program and sets daemon_ to -1, so the destructor does not signal
    // a dead pid.
    if (has_exited(daemon_)) {
      why_ = argv[0] + " ended without mounting (is /dev/fuse there?)";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  why_ = argv[0] + " did not mount within ten seconds";
}

void Mount::unmount() {
  // MNT_DETACH takes the file system out of the tree at once, even while files in it are still
  // open.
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
  // commit=60 makes ext4 commit its journal every 60 seconds instead of every 5, so unflushed data
  // stays out of the image for a while.
  why_ = mount_loop(image_, "loop,commit=60", path_);
  mounted_ = ok();
}

// why_ is passed along, so the copy fails with the same reason when this disk never mounted.
std::unique_ptr<Mount> Ext4Loop::after_power_cut() const { return std::make_unique<MountedCopy>(image_, why_); }

LoopDisk::LoopDisk(const Text& type, std::size_t bytes) {
  if (!ok()) return;
  const Text image = scratch_ + "/disk.img";
  // Quietly, over whatever the image held ("-F" for ext4, "-f" elsewhere).
  const std::vector<Text> mkfs = {"mkfs." + type, "-q", type == "ext4" ? "-F" : "-f", image};
  if (!write_file(image, Text()) || truncate(image.c_str(), static_cast<off_t>(bytes)) != 0) {
    why_ = "no image for " + type;
    return;
  }
  const Ran made = run_program(mkfs);
  if (made.status != 0) {
    why_ = "mkfs." + type + " failed: " + made.output;
    return;
  }
  why_ = mount_loop(image, "loop", path_);
  mounted_ = ok();
}

FaultFs::FaultFs(const std::vector<Text>& faults) {
  if (!ok()) return;
  const char* program = std::getenv("TAMSEL_FAULTFS");
  if (program == nullptr) {
    why_ = "TAMSEL_FAULTFS names no program";
    return;
  }
  // -f keeps the FUSE program in the foreground, so daemon_ is the serving process, and -s makes
  // it single-threaded; the fault options follow.
  std::vector<Text> argv = {program, path_, "-f", "-s", "-o", "fsname=tamsel-faultfs"};
  argv.insert(argv.end(), faults.begin(), faults.end());
  start_fuse(argv, false);
}

FaultFs::~FaultFs() {
  // With the mount and daemon already gone, ~Mount only removes the scratch folder.
  unmount();
  stop(daemon_);
}

// Commands reach the fault file system as a write to .control at the mount root; the result is
// whether that write succeeded.
bool FaultFs::command(const Text& word) const { return write_file(path_ + "/.control", word); }

void Mount::mount_stick(std::size_t bytes, std::vector<Text> format, const std::vector<Text>& serve) {
  if (!ok()) return;
  const Text image = scratch_ + "/stick.img";
  format.push_back(image);
  if (!make_image(image, bytes) || run_program(format).status != 0) {
    why_ = format[0] + " failed";
    return;
  }
  const Text device = attach_loop(image);
  if (device.empty()) {
    why_ = "losetup found no free loop device";
    return;
  }
  std::vector<Text> argv = serve;
  argv.push_back(device);
  argv.push_back(path_);
  start_fuse(argv, true);
  // Runs whether or not start_fuse mounted, so a failed mount also gives the device back.
  release_loop(device);
}

// exfat-fuse stays in the foreground only in its debug mode, whose report
// goes nowhere. Both sticks are mounted as a desktop mounts them: the modes
// the file system lacks come from a umask of 022 (the default, 0777, would
// let every user write in every folder).
ExfatStick::ExfatStick(std::size_t bytes) {
  mount_stick(bytes, {"mkfs.exfat"}, {"mount.exfat-fuse", "-d", "-o", "umask=022"});
}

NtfsStick::NtfsStick(std::size_t bytes) {
  // no_detach keeps ntfs-3g in the foreground, so start_fuse can watch it.
  mount_stick(bytes, {"mkntfs", "-F", "-f", "-q"}, {"ntfs-3g", "-o", "no_detach,umask=022"});
}

SshShare::SshShare(std::size_t bytes) {
  if (!ok()) return;
  // The fixed port 2222 can only be relied on because the server listens in the program's own
  // network namespace.
  why_ = private_network_problem();
  if (!ok()) return;
  // sshd wants its privilege separation folder, which only its system
  // service makes; here it is made on a tmpfs that only this program sees.
  if (!is_dir("/run/sshd") && (mount("tmpfs", "/run", "tmpfs", 0, "size=1m") != 0 || !make_folder("/run/sshd"))) {
    why_ = "cannot make /run/sshd in the test's own mount namespace";
    return;
  }
  served_ = scratch_ + "/served";
  const Text options = "size=" + std::to_string(bytes);
  // The served folder gets its own tmpfs, so the share holds the given bytes whatever /tmp has
  // free.
  if (!make_folder(served_) || mount("tmpfs", served_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    why_ = "cannot mount the share's tmpfs";
    return;
  }
  const Text host_key = scratch_ + "/host_key";
  const Text client_key = scratch_ + "/client_key";
  for (const Text& key : {host_key, client_key}) {
    // -N with an empty text makes keys without a passphrase, so sshfs can log in under BatchMode;
    // the public half is written to the key path plus .pub.
    if (run_program({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", key}).status != 0) {
      why_ = "ssh-keygen failed";
      return;
    }
  }
  const std::optional<Text> public_key = read_file(client_key + ".pub");
  const Text config = scratch_ + "/sshd_config";
  constexpr int kPort = 2222;
  // StrictModes no lets sshd use key files in the scratch folder without checking their owners and
  // modes; PidFile none means no pid file is written.
  if (!public_key || !write_file(scratch_ + "/authorized_keys", *public_key) ||
      !write_file(config,
                  "ListenAddress 127.0.0.1\n"
                  "Port " +
                      std::to_string(kPort) +
                      "\n"
                      "HostKey " +
                      host_key +
                      "\n"
                      "AuthorizedKeysFile " +
                      scratch_ +
                      "/authorized_keys\n"
                      "PermitRootLogin prohibit-password\n"
                      "PasswordAuthentication no\n"
                      "KbdInteractiveAuthentication no\n"
                      "UsePAM no\n"
                      "StrictModes no\n"
                      "PidFile none\n"
                      "Subsystem sftp internal-sftp\n")) {
    why_ = "cannot write the server's keys and configuration";
    return;
  }
  // -D keeps sshd in the foreground as a child that stop can end, and -e sends its log to standard
  // error.
  server_ = start_program({"/usr/sbin/sshd", "-D", "-e", "-f", config}, true);
  // Polls up to 500 times, 20 ms apart, and gives up early if sshd exits.
  for (int i = 0; !accepts_connections(kPort); ++i) {
    if (i == 500 || has_exited(server_)) {
      why_ = "sshd did not listen on 127.0.0.1";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // -F /dev/null skips any ssh configuration of the user; host key checks are off because the host
  // key is new each run, and BatchMode makes a failed login end sshfs instead of waiting for a
  // password.
  start_fuse({"sshfs", "-f", "-F", "/dev/null", "-p", std::to_string(kPort), "-o",
              "IdentityFile=" + client_key +
                  ",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes,LogLevel=ERROR",
              "root@127.0.0.1:" + served_, path_},
             false);
}

SshShare::~SshShare() {
  // sshfs is unmounted and stopped before sshd, and the served tmpfs is detached before ~Mount
  // removes the scratch folder that holds it.
  unmount();
  stop(daemon_);
  stop(server_);
  if (!served_.empty()) umount2(served_.c_str(), MNT_DETACH);
}

}  // namespace tamsel::test
