/*
 * Runs write_archive on a thread that the constructor starts, and shares its outcome through a
 * mutex and condition variable. write stores the result and sets done_ under the lock, then wakes
 * wait_for; result reads it under the same lock. The destructor raises the control's cancel flag
 * only while writing still runs, then joins.
 */
#include "backup/archive_task.h"

#include <system_error>

#include "archive/zip_compress.h"

namespace tamsel {

ArchiveTask::ArchiveTask(const Text& source, const Text& new_archive, ArchiveControl& control) : control_(control) {
  try {
    thread_ = std::thread(&ArchiveTask::write, this, source, new_archive);
  } catch (const std::system_error&) {
    write(source, new_archive);  // no thread to spare: written here, the window stays away
  }
}

ArchiveTask::~ArchiveTask() {
  // Not joinable when the constructor wrote the archive itself; done_ is already true then.
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The join below still waits however long the thread takes to end.
    if (!done_) control_.cancel = true;
  }
  thread_.join();
}

void ArchiveTask::write(const Text& source, const Text& new_archive) {
  const int result = write_archive(source, new_archive, {}, &control_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = result;
    done_ = true;
  }
  ended_.notify_all();
}

bool ArchiveTask::wait_for(std::chrono::milliseconds time) {
  std::unique_lock<std::mutex> lock(mutex_);
  return ended_.wait_for(lock, time, [this] { return done_; });
}

int ArchiveTask::result() {
  std::lock_guard<std::mutex> lock(mutex_);
  return result_;
}

}  // namespace tamsel
