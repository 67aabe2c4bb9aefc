#pragma once

// What the operations report to when there is no window: the status line is kept for
// the program to read, the progress goes to the error stream as one line that rewrites
// itself, only when that stream is a terminal and an operation has run for a while, and
// the operations run on the program's own thread, handed over by the runner's worker as
// the window's hand-over does.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

#include "core/operation_runner.h"
#include "core/window_host.h"

namespace tamsor::cli {

class TerminalHost : public WindowHost {
 public:
  // `progressFd`: where the progress line goes, or -1 for none.
  explicit TerminalHost(int progressFd) : progressFd_(progressFd) {}

  void SetStatusText(std::string_view text, bool repaintNow) override;
  void ResetProgress(std::size_t maximum) override;
  void StepProgress() override {
    if ((++position_ & 0x3FFF) == 0 && progressFd_ >= 0)
      ShowProgress();
  }
  void KeepShowingProgress() override {
    if (progressFd_ >= 0)
      ShowProgress();
  }
  void UpdateFileCount() override {}
  void BeginRowBatch() override {}
  void EndRowBatch() override {}
  void RepaintList() override {}
  std::optional<IconHandle> SmallIconFor(std::string_view, platform::EntryKind) override {
    return std::nullopt;
  }

  // The last status text an operation set.
  const std::string& status() const { return status_; }
  // Takes the progress line away, when one is shown.
  void EndProgress();

  // How long an operation runs before its progress is shown, and how often it is shown.
  static constexpr std::chrono::milliseconds kQuietFor{700};
  static constexpr std::chrono::milliseconds kEvery{100};

 private:
  void ShowProgress();

  int progressFd_;
  std::string status_;
  std::string operation_;  // the text of the operation under way ("Renaming...Please wait")
  std::size_t maximum_ = 0;
  std::size_t position_ = 0;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point shown_{};
  bool showing_ = false;
};

// The runner's hand-over for a program without an event loop: the worker's operation is
// run on the thread that called Run, which returns when the runner is free again.
class ThreadHandover {
 public:
  Handover Make();
  // Runs `command` through `runner` to its end. False when the runner refused it.
  bool Run(OperationRunner& runner, Command command);

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  const std::function<void()>* task_ = nullptr;
  bool done_ = false;
};

}  // namespace tamsor::cli
