#pragma once
// A plain copy made on a thread of its own, so that the thread that started
// it stays free for the user interface while it shows the copy's progress.
// A cancel ends the wait at once, even while the copy is stuck in a file
// system that does not answer: the copy then stops as soon as it can and
// removes what it made, on its own thread, which holds everything it needs
// (the backup folders it writes into included) until then.
#include <chrono>
#include <memory>
#include <vector>

#include "base/progress.h"
#include "base/text.h"

namespace tamsel {

class CopyTask {
 public:
  // Starts copy_to_new(target, source, left_out); keep stays alive until the
  // copy has ended. Where no thread can be started the copy is made here.
  CopyTask(const Text& target, const Text& source, const std::vector<Text>& left_out,
           std::shared_ptr<const void> keep);
  // Cancels the copy if it still runs; does not wait for it.
  ~CopyTask();
  CopyTask(const CopyTask&) = delete;
  CopyTask& operator=(const CopyTask&) = delete;

  // True once the copy has ended; waits for that at most the given time.
  bool wait_for(std::chrono::milliseconds time);
  // How far the copy has come.
  ProgressState state() const;
  // Asks the copy to stop; it then fails.
  void cancel();
  // Whether the copy was made whole, once wait_for has said it ended.
  bool result() const;

  // What the copy's thread and the waiting thread share.
  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace tamsel
