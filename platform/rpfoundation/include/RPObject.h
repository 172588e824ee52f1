#pragma once

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

// Base of every reference-counted model object. A new object holds one
// reference, owned by whoever created it; release() destroys the object when the
// last reference goes. The count is thread-safe.
class RPObject {
 public:
  RPObject() = default;
  // A copy is a new object with a reference count of its own.
  RPObject(const RPObject &) {}
  RPObject &operator=(const RPObject &) { return *this; }
  virtual ~RPObject();

  void retain() const { count_.fetch_add(1, std::memory_order_relaxed); }
  void release() const;
  int retainCount() const { return count_.load(std::memory_order_acquire); }

 private:
  mutable std::atomic<int> count_{1};
};

// Intrusive owning pointer for RPObject descendants. adopt() takes over the
// caller's reference; constructing from a raw pointer adds one.
template <typename T>
class RPPtr {
 public:
  RPPtr() = default;
  RPPtr(std::nullptr_t) {}
  explicit RPPtr(T *object) : ptr_(object) {
    if (ptr_) ptr_->retain();
  }
  RPPtr(const RPPtr &other) : RPPtr(other.ptr_) {}
  RPPtr(RPPtr &&other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  // Only where the pointers themselves convert: a base never turns silently
  // into a derived class.
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U *, T *>>>
  RPPtr(const RPPtr<U> &other) : RPPtr(static_cast<T *>(other.get())) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U *, T *>>>
  RPPtr(RPPtr<U> &&other) noexcept : ptr_(other.leak()) {}
  ~RPPtr() { reset(); }

  RPPtr &operator=(const RPPtr &other) {
    RPPtr(other).swap(*this);
    return *this;
  }
  RPPtr &operator=(RPPtr &&other) noexcept {
    RPPtr(std::move(other)).swap(*this);
    return *this;
  }
  RPPtr &operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  static RPPtr adopt(T *object) {
    RPPtr p;
    p.ptr_ = object;
    return p;
  }

  void reset() {
    if (T *old = std::exchange(ptr_, nullptr)) old->release();
  }
  // Gives up ownership without releasing; the caller now holds the reference.
  T *leak() { return std::exchange(ptr_, nullptr); }
  void swap(RPPtr &other) noexcept { std::swap(ptr_, other.ptr_); }

  T *get() const { return ptr_; }
  T *operator->() const { return ptr_; }
  T &operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  friend bool operator==(const RPPtr &a, const RPPtr &b) { return a.ptr_ == b.ptr_; }
  friend bool operator==(const RPPtr &a, std::nullptr_t) { return a.ptr_ == nullptr; }

 private:
  T *ptr_ = nullptr;
};

// Creates an object and adopts its initial reference.
template <typename T, typename... Args>
RPPtr<T> rpMake(Args &&...args) {
  return RPPtr<T>::adopt(new T(std::forward<Args>(args)...));
}
