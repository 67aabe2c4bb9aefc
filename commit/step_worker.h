#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

namespace tamsor {

// A second thread for the renames of a run: it takes one batch of steps while the run's
// own thread writes down the next batch and finishes the rows of the last, so that the
// renames, which are most of the time, are not waited on by the bookkeeping around
// them. Jobs run one at a time, in the order they are handed over; a job handed over
// while another runs starts the moment that one ends, so that the renames need not
// wait for this thread to come back between batches. The thread starts with the first
// job.
class StepWorker {
 public:
  StepWorker() = default;
  ~StepWorker();
  StepWorker(const StepWorker&) = delete;
  StepWorker& operator=(const StepWorker&) = delete;

  // Hands `job` over, to run after those handed over before. At most two are handed
  // over and not yet waited for: with two, it first waits for the older one. The
  // caller must not touch what a job touches until a wait has returned for it.
  void Start(std::function<void()> job);
  // Returns when the oldest job not yet waited for has run (at once when none is).
  void WaitOldest();
  // Returns when every job handed over has run.
  void Wait();

 private:
  static constexpr std::uint32_t kSlots = 2;
  void Serve();

  std::array<std::function<void()>, kSlots> jobs_;
  std::atomic<std::uint32_t> handed_{0};  // jobs handed over; written by the caller
  std::atomic<std::uint32_t> done_{0};    // jobs run; written by the worker
  std::uint32_t waited_ = 0;              // jobs waited for; the caller's own
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace tamsor
