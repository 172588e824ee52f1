/*
 * Runs queued blocks one at a time, in order, on a worker thread that the destructor joins.
 */
#include "ZTSerialQueue.h"

namespace discfire {

ZTSerialQueue::ZTSerialQueue() : worker_([this] { loop(); }) {}

ZTSerialQueue::~ZTSerialQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void ZTSerialQueue::async(std::function<void()> block) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.push_back(std::move(block));
  }
  wake_.notify_one();
}

void ZTSerialQueue::loop() {
  for (;;) {
    std::function<void()> block;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !blocks_.empty(); });
      // Empty here means stopping, so blocks queued before the destructor still run. Each runs
      // outside the lock and may queue more.
      if (blocks_.empty()) return;
      block = std::move(blocks_.front());
      blocks_.pop_front();
    }
    block();
  }
}

}  // namespace discfire
