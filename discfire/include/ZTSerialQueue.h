#pragma once

#include "dw_export.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace discfire {

// A serial queue: one worker thread runs the submitted blocks one at a time,
// in submission order. The destructor runs what is queued, then joins.
class DW_EXPORT ZTSerialQueue {
 public:
  ZTSerialQueue();
  ~ZTSerialQueue();
  ZTSerialQueue(const ZTSerialQueue &) = delete;
  ZTSerialQueue &operator=(const ZTSerialQueue &) = delete;

  void async(std::function<void()> block);
  bool isCurrent() const { return std::this_thread::get_id() == worker_.get_id(); }

 private:
  void loop();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> blocks_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace discfire
