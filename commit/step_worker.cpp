#include "commit/step_worker.h"

#include <utility>

namespace tamsor {
namespace {

// A batch of renames takes about a millisecond, and the other side's turn about a
// tenth of that: each side looks for the other's hand-over for a while before it
// sleeps, since a wake-up from sleep costs more than the spin on most systems.
constexpr int kSpins = 1 << 14;

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Waits while `counter` holds `value`.
void WaitWhile(const std::atomic<std::uint32_t>& counter, std::uint32_t value) {
  for (int i = 0; i < kSpins; ++i) {
    if (counter.load(std::memory_order_acquire) != value)
      return;
    Relax();
  }
  while (counter.load(std::memory_order_acquire) == value)
    counter.wait(value, std::memory_order_acquire);
}

// Waits until `counter`, which only grows, has reached `target` (counted with wrapping).
void WaitUntil(const std::atomic<std::uint32_t>& counter, std::uint32_t target) {
  for (;;) {
    const std::uint32_t now = counter.load(std::memory_order_acquire);
    if (static_cast<std::int32_t>(now - target) >= 0)
      return;
    WaitWhile(counter, now);
  }
}

}  // namespace

StepWorker::~StepWorker() {
  if (!thread_.joinable())
    return;
  Wait();
  stop_.store(true, std::memory_order_relaxed);
  // The count moves once more with no job behind it: the worker wakes, sees the stop.
  handed_.fetch_add(1, std::memory_order_release);
  handed_.notify_all();
  thread_.join();
}

void StepWorker::Start(std::function<void()> job) {
  const std::uint32_t handed = handed_.load(std::memory_order_relaxed);
  if (handed - waited_ == kSlots)
    WaitOldest();
  jobs_[handed % kSlots] = std::move(job);
  handed_.store(handed + 1, std::memory_order_release);
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { Serve(); });
    return;
  }
  handed_.notify_all();
}

void StepWorker::WaitOldest() {
  if (waited_ == handed_.load(std::memory_order_relaxed))
    return;
  WaitUntil(done_, ++waited_);
  jobs_[(waited_ - 1) % kSlots] = nullptr;  // what it captured goes now
}

void StepWorker::Wait() {
  while (waited_ != handed_.load(std::memory_order_relaxed))
    WaitOldest();
}

void StepWorker::Serve() {
  for (std::uint32_t next = 0;; ++next) {
    WaitWhile(handed_, next);
    if (stop_.load(std::memory_order_relaxed))
      return;
    jobs_[next % kSlots]();
    done_.store(next + 1, std::memory_order_release);
    done_.notify_all();
  }
}

}  // namespace tamsor
