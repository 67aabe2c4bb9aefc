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

// Waits while `state` holds `value`.
void WaitWhile(const std::atomic<int>& state, int value) {
  for (int i = 0; i < kSpins; ++i) {
    if (state.load(std::memory_order_acquire) != value)
      return;
    Relax();
  }
  while (state.load(std::memory_order_acquire) == value)
    state.wait(value, std::memory_order_acquire);
}

}  // namespace

StepWorker::~StepWorker() {
  if (!thread_.joinable())
    return;
  Wait();
  state_.store(kStop, std::memory_order_release);
  state_.notify_all();
  thread_.join();
}

void StepWorker::Start(std::function<void()> job) {
  job_ = std::move(job);
  state_.store(kJob, std::memory_order_release);
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { Serve(); });
    return;
  }
  state_.notify_all();
}

void StepWorker::Wait() {
  WaitWhile(state_, kJob);
}

void StepWorker::Serve() {
  for (;;) {
    WaitWhile(state_, kIdle);
    if (state_.load(std::memory_order_acquire) == kStop)
      return;
    job_();
    state_.store(kIdle, std::memory_order_release);
    state_.notify_all();
  }
}

}  // namespace tamsor
