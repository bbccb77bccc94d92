#pragma once
// Threads that compress the blocks of an archive. Blocks are handed in as
// they are read and compressed in any order; the writer waits for each one
// in archive order.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "archive/deflate_block.h"

namespace tamsel {

class CompressPool {
 public:
  // threads 0: one per processor core. Once cancel is set, blocks are no
  // longer compressed (they end not ok).
  CompressPool(unsigned threads, const std::atomic<bool>* cancel);
  ~CompressPool();
  CompressPool(const CompressPool&) = delete;
  CompressPool& operator=(const CompressPool&) = delete;

  unsigned threads() const { return count_; }
  // Hands blocks in together: one lock and one wake-up for all of them.
  void submit(const std::vector<DataBlock*>& blocks);
  // Until the block has been compressed (or given up).
  void wait(const DataBlock* block);
  // Gives up the blocks not yet started and waits for those at work; after
  // it no thread touches a block handed in before.
  void drain();
  // From now on blocks are no longer compressed (they end not ok), as after
  // a cancel: the archive can no longer be completed.
  void stop() { stopped_.store(true, std::memory_order_relaxed); }

 private:
  void run();
  void compress(BlockDeflater& deflater, DataBlock* block);

  const std::atomic<bool>* cancel_;
  std::atomic<bool> stopped_{false};
  unsigned count_ = 0;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<DataBlock*> queue_;
  unsigned busy_ = 0;
  const DataBlock* awaited_ = nullptr;  // the block the writer sleeps for
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  BlockDeflater inline_deflater_;  // when no thread could be started
};

}  // namespace tamsel
