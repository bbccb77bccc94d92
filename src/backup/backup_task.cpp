/*
 * Runs write_staged on a detached thread that holds its own reference to Shared, so either the
 * task or the thread may end first. The destructor only raises the control's cancel flag and never
 * waits. The thread keeps control and keep alive until write_staged returns. Both sides read and
 * write done and result only under Shared's mutex.
 */
#include "backup/backup_task.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace tamsel {

// What the writing thread and the waiting thread share; either may be the
// last to let go of it.
struct BackupTask::Shared {
  std::shared_ptr<WriteControl> control;
  mutable std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  WriteResult result = WriteResult::failed;
};

namespace {

void write(const std::shared_ptr<BackupTask::Shared>& shared, const Text& source, Compression compression,
           const NameChoice& names, const std::shared_ptr<const void>& keep) {
  const WriteResult result = write_staged(source, compression, names, *shared->control);
  static_cast<void>(keep);  // held until here
  {
    std::lock_guard lock(shared->mutex);
    // A cancel raised before this point turns even a finished write into failed.
    shared->result = shared->control->cancel ? WriteResult::failed : result;
    shared->done = true;
  }
  shared->ended.notify_all();
}

}  // namespace

BackupTask::BackupTask(const Text& source, Compression compression, const NameChoice& names,
                       const std::shared_ptr<WriteControl>& control, const std::shared_ptr<const void>& keep)
    : shared_(std::make_shared<Shared>()) {
  shared_->control = control;
  try {
    // The thread takes its own copies of shared_ and keep, so the destructor need not join it.
    std::thread(write, shared_, source, compression, names, keep).detach();
  } catch (const std::system_error&) {
    write(shared_, source, compression, names, keep);  // no thread to spare: written here
  }
}

BackupTask::~BackupTask() {
  std::lock_guard lock(shared_->mutex);
  // done and cancel change under the same lock, so a write that has already ended keeps its
  // result.
  if (!shared_->done) shared_->control->cancel = true;
}

bool BackupTask::wait_for(std::chrono::milliseconds time) {
  std::unique_lock lock(shared_->mutex);
  return shared_->ended.wait_for(lock, time, [this] { return shared_->done; });
}

WriteResult BackupTask::result() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->done ? shared_->result : WriteResult::failed;
}

}  // namespace tamsel
