#pragma once
// An archive written on a thread of its own, so that the thread that started
// it stays free for the user interface while it follows the writing through
// the control.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "archive/archive_control.h"
#include "base/text.h"

namespace tamsel {

class ArchiveTask {
 public:
  // Starts write_archive(source, new_archive) with the control. Where no
  // thread can be started the archive is written here, before returning.
  ArchiveTask(const Text& source, const Text& new_archive, ArchiveControl& control);
  // Cancels the writing if it still runs and waits for its thread.
  ~ArchiveTask();
  ArchiveTask(const ArchiveTask&) = delete;
  ArchiveTask& operator=(const ArchiveTask&) = delete;

  // True once the writing has ended; waits for that at most the given time.
  bool wait_for(std::chrono::milliseconds time);
  // write_archive's result, once wait_for has said the writing ended.
  int result();

 private:
  void write(const Text& source, const Text& new_archive);

  ArchiveControl& control_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  int result_ = 0;
  std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace tamsel
