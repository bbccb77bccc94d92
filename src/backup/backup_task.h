#pragma once
// A backup written on a thread of its own (write_staged), so that the thread
// that started it stays free for the user interface while it follows the
// writing through the control. A cancel ends the wait at once, even while
// the writing is stuck in a file system that does not answer: the writing
// then stops as soon as it can and removes what it made, on its own thread,
// which holds everything it needs (the control, and the backup folders it
// writes into) until then.
#include <chrono>
#include <memory>

#include "backup/staged_write.h"

namespace tamsel {

class BackupTask {
 public:
  // Starts write_staged(source, compression, names, *control); control and
  // keep stay alive until the writing has ended. Where no thread can be
  // started the backup is written here, before returning.
  BackupTask(const Text& source, Compression compression, const NameChoice& names,
             const std::shared_ptr<WriteControl>& control, const std::shared_ptr<const void>& keep = nullptr);
  // Cancels the writing if it still runs; does not wait for it.
  ~BackupTask();
  BackupTask(const BackupTask&) = delete;
  BackupTask& operator=(const BackupTask&) = delete;

  // True once the writing has ended; waits for that at most the given time.
  bool wait_for(std::chrono::milliseconds time);
  // write_staged's result once the writing has ended; failed before that,
  // and failed when it was cancelled.
  WriteResult result() const;

  // What the writing thread and the waiting thread share.
  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace tamsel
