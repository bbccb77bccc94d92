/*
 * Compresses data blocks on worker threads that share one mutex-guarded queue: submit queues
 * blocks, and each worker pops one, compresses it with its own BlockDeflater outside the lock,
 * marks it done and wakes the writer sleeping in wait. When no worker could be started, submit
 * compresses on the calling thread. The destructor drains, then sets stopping and joins.
 */
#include "archive/compress_pool.h"

#include <system_error>

namespace tamsel {

CompressPool::CompressPool(unsigned threads, const std::atomic<bool>* cancel) : cancel_(cancel) {
  // hardware_concurrency may report 0 when it is unknown; one thread is then tried.
  unsigned wanted = threads != 0 ? threads : std::thread::hardware_concurrency();
  if (wanted == 0) wanted = 1;
  for (unsigned i = 0; i < wanted; ++i) {
    // A thread that cannot be started leaves the work to the others, or to
    // the caller's thread when none started.
    try {
      workers_.emplace_back([this] { run(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  // With no worker running, count_ still reports 1, since the caller's thread does the
  // compressing.
  count_ = workers_.empty() ? 1 : static_cast<unsigned>(workers_.size());
}

CompressPool::~CompressPool() {
  // Queued blocks are given up first, so that joining does not wait for them to be compressed.
  drain();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void CompressPool::compress(BlockDeflater& deflater, DataBlock* block) {
  if (stopped_.load(std::memory_order_relaxed) || (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed))) {
    block->ok = false;
  } else {
    deflater.compress(*block);
  }
}

void CompressPool::submit(const std::vector<DataBlock*>& blocks) {
  if (blocks.empty()) return;
  if (workers_.empty()) {
    for (DataBlock* block : blocks) {
      compress(inline_deflater_, block);
      block->done = true;
    }
    return;
  }
  {
    std::lock_guard lock(mutex_);
    for (DataBlock* block : blocks) {
      block->done = false;
      queue_.push_back(block);
    }
  }
  if (blocks.size() == 1) {
    work_.notify_one();
  } else {
    work_.notify_all();
  }
}

void CompressPool::wait(const DataBlock* block) {
  std::unique_lock lock(mutex_);
  awaited_ = block;
  // awaited_ is set under the lock before sleeping, because a worker wakes done_ only for that
  // block or when busy_ falls to 0.
  done_.wait(lock, [block] { return block->done; });
  awaited_ = nullptr;
}

void CompressPool::drain() {
  std::unique_lock lock(mutex_);
  for (DataBlock* block : queue_) {
    block->ok = false;
    block->done = true;
  }
  queue_.clear();
  done_.wait(lock, [this] { return busy_ == 0; });
}

void CompressPool::run() {
  BlockDeflater deflater;
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left
    DataBlock* block = queue_.front();
    queue_.pop_front();
    ++busy_;
    lock.unlock();
    compress(deflater, block);
    lock.lock();
    --busy_;
    block->done = true;
    // Only the block waited for, or the last one at work during a drain,
    // wakes the writer.
    if (block == awaited_ || busy_ == 0) done_.notify_all();
  }
}

}  // namespace tamsel
