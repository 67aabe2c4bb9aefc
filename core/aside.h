#pragma once

#include <atomic>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace tamsor {

// A value made on a thread of its own while the caller goes on with other work: a
// folder read ahead, room made in memory. The value is reached only through Get and
// Take, which wait for the work first, or through IfFinished once the work has ended,
// so that nobody reads it half made. Where the system gives no thread, the work is
// done at once, in Start.
template <typename T>
class Aside {
 public:
  Aside() = default;
  ~Aside() { Join(); }
  Aside(const Aside&) = delete;
  Aside& operator=(const Aside&) = delete;

  // Hands `value` to `work(T&)`, which runs aside. A value started before is waited
  // for and dropped.
  template <typename Work>
  void Start(T value, Work work) {
    Join();
    value_ = std::move(value);
    finished_.store(false, std::memory_order_relaxed);
    try {
      thread_ = std::thread([this, work]() mutable {
        work(*value_);
        finished_.store(true, std::memory_order_release);
      });
    } catch (const std::system_error&) {
      work(*value_);
      finished_.store(true, std::memory_order_relaxed);
    }
  }

  // The same work done here and now, where it is needed at once.
  template <typename Work>
  void MakeHere(T value, Work work) {
    Join();
    value_ = std::move(value);
    work(*value_);
    finished_.store(true, std::memory_order_relaxed);
  }

  // Whether a value was started and not taken.
  bool holds() const { return value_.has_value(); }

  // The value once its work has ended, without waiting; null while it runs, or when
  // none is held.
  T* IfFinished() {
    return value_ && finished_.load(std::memory_order_acquire) ? &*value_ : nullptr;
  }

  // The value, once its work has ended. Only while one is held.
  T& Get() {
    Join();
    return *value_;
  }

  // The value, once its work has ended; none is held after.
  T Take() {
    Join();
    T value = std::move(*value_);
    value_.reset();
    return value;
  }

 private:
  void Join() {
    if (thread_.joinable())
      thread_.join();
  }

  std::optional<T> value_;
  std::atomic<bool> finished_{false};
  std::thread thread_;  // last: joined before the value goes
};

}  // namespace tamsor
