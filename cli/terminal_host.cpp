/*
 * Draws progress as one line rewritten in place, and lets a worker's task run on the thread that
 * called Run. The two sides of ThreadHandover share task_ and done_ under one lock: the worker
 * posts a task and sleeps until Run has executed it and set done_.
 */
#include "cli/terminal_host.h"

#include <thread>

#include "platform/files.h"

namespace tamsor::cli {

void TerminalHost::SetStatusText(std::string_view text, bool repaintNow) {
  status_.assign(text);
  if (repaintNow)
    operation_.assign(text);
}

void TerminalHost::ResetProgress(std::size_t maximum) {
  maximum_ = maximum;
  position_ = 0;
  started_ = std::chrono::steady_clock::now();
}

void TerminalHost::ShowProgress() {
  const auto now = std::chrono::steady_clock::now();
  // The first draw waits for kQuietFor after the reset; the kEvery limit counts only while a line
  // is showing.
  if (now - started_ < kQuietFor || (showing_ && now - shown_ < kEvery))
    return;
  shown_ = now;
  showing_ = true;
  std::string line = "\r";
  line += operation_.empty() ? std::string("Working...") : operation_;
  line += ' ';
  line += std::to_string(position_);
  if (maximum_ > 0) {
    line += " / " + std::to_string(maximum_);
    // Whole percent, rounded down: 16384 of 50000 gives 32. A maximum of 0 never reaches this
    // division.
    line += " (" + std::to_string(position_ * 100 / maximum_) + "%)";
  }
  line += "\x1b[K";
  platform::WriteAll(progressFd_, line);
}

void TerminalHost::EndProgress() {
  if (!showing_)
    return;
  showing_ = false;
  platform::WriteAll(progressFd_, "\r\x1b[K");
}

Handover ThreadHandover::Make() {
  return [this](const std::function<void()>& task) {
    std::unique_lock hold(lock_);
    task_ = &task;
    changed_.notify_all();
    changed_.wait(hold, [this] { return done_; });
    // Cleared under the lock, or the next task's wait would end before that task had run.
    done_ = false;
  };
}

bool ThreadHandover::Run(OperationRunner& runner, Command command) {
  if (!runner.TryRun(std::move(command)))
    return false;
  const std::function<void()>* task = nullptr;
  {
    std::unique_lock hold(lock_);
    changed_.wait(hold, [this] { return task_ != nullptr; });
    task = task_;
  }
  (*task)();
  {
    const std::lock_guard hold(lock_);
    // Cleared before the worker wakes, so that a later Run cannot pick up this pointer again.
    task_ = nullptr;
    done_ = true;
  }
  changed_.notify_all();
  // The worker has only to wake, return and say it is free.
  while (runner.busy())
    std::this_thread::yield();
  return true;
}

}  // namespace tamsor::cli
