#pragma once

#include <mutex>

// A lock that the holding thread may enter again (a refresh request can be made
// while the same thread holds the lock).
class RPCriticalSection {
 public:
  RPCriticalSection() = default;
  RPCriticalSection(const RPCriticalSection &) = delete;
  RPCriticalSection &operator=(const RPCriticalSection &) = delete;

  void enter() { mutex_.lock(); }
  bool tryEnter() { return mutex_.try_lock(); }
  void leave() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds a critical section for the scope.
class RPCriticalSectionLocker {
 public:
  explicit RPCriticalSectionLocker(RPCriticalSection &section) : section_(section) { section_.enter(); }
  ~RPCriticalSectionLocker() { section_.leave(); }
  RPCriticalSectionLocker(const RPCriticalSectionLocker &) = delete;
  RPCriticalSectionLocker &operator=(const RPCriticalSectionLocker &) = delete;

 private:
  RPCriticalSection &section_;
};
