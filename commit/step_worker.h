#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace tamsor {

// A second thread for the renames of a run: it takes one batch of steps while the run's
// own thread writes down the next batch and finishes the rows of the last, so that the
// renames, which are most of the time, are not waited on by the bookkeeping around
// them. One job at a time; the thread starts with the first job.
class StepWorker {
 public:
  StepWorker() = default;
  ~StepWorker();
  StepWorker(const StepWorker&) = delete;
  StepWorker& operator=(const StepWorker&) = delete;

  // Hands `job` over. The caller must not touch what the job touches until Wait returns.
  void Start(std::function<void()> job);
  // Returns when the job handed over last has run.
  void Wait();

 private:
  enum State : int { kIdle, kJob, kStop };
  void Serve();

  std::function<void()> job_;
  std::atomic<int> state_{kIdle};
  std::thread thread_;
};

}  // namespace tamsor
