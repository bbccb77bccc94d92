#include "backup/copy_task.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "shell/shell.h"

namespace tamsel {

// What the copy's thread and the waiting thread share; either may be the
// last to let go of it.
struct CopyTask::Shared final : Progress {
  mutable std::mutex mutex;
  std::condition_variable ended;
  ProgressState state;
  bool cancelled = false;
  bool done = false;
  bool copied = false;

  // The copy reports here, on its own thread; the answer stops it.
  bool update(const ProgressState& now) override {
    std::lock_guard lock(mutex);
    state = now;
    return !cancelled;
  }
};

namespace {

void make_copy(const std::shared_ptr<CopyTask::Shared>& shared, const Text& target, const Text& source,
               const std::vector<Text>& left_out, const std::shared_ptr<const void>& keep) {
  const bool copied = copy_to_new(target, source, shared.get(), left_out);
  static_cast<void>(keep);  // held until here
  {
    std::lock_guard lock(shared->mutex);
    shared->copied = copied && !shared->cancelled;
    shared->done = true;
  }
  shared->ended.notify_all();
}

}  // namespace

CopyTask::CopyTask(const Text& target, const Text& source, const std::vector<Text>& left_out,
                   std::shared_ptr<const void> keep)
    : shared_(std::make_shared<Shared>()) {
  try {
    std::thread(make_copy, shared_, target, source, left_out, std::move(keep)).detach();
  } catch (const std::system_error&) {
    make_copy(shared_, target, source, left_out, keep);  // no thread to spare: copied here
  }
}

CopyTask::~CopyTask() { cancel(); }

bool CopyTask::wait_for(std::chrono::milliseconds time) {
  std::unique_lock lock(shared_->mutex);
  return shared_->ended.wait_for(lock, time, [this] { return shared_->done; });
}

ProgressState CopyTask::state() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->state;
}

void CopyTask::cancel() {
  std::lock_guard lock(shared_->mutex);
  shared_->cancelled = true;
}

bool CopyTask::result() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->done && shared_->copied;
}

}  // namespace tamsel
