/*
 * Keeps a mutex-guarded queue of requests that live on the waiting workers' stacks. RunAndWait
 * queues one and sleeps; RunPending takes them out singly and sets each one's finished flag, which
 * releases its worker. Close sets that flag for whatever is still queued.
 */
#include "ui/handover.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>
#include <stdexcept>

namespace tamsor::ui {

UiHandover::UiHandover(Runner run, QObject* parent) : QObject(parent), run_(std::move(run)) {
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0)
    throw std::runtime_error("eventfd failed");
  notifier_ = new QSocketNotifier(static_cast<qintptr>(wakeFd_), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &UiHandover::RunPending);
}

UiHandover::~UiHandover() {
  Close();
  // The notifier watches wakeFd_, so it goes before the descriptor is closed.
  delete notifier_;
  ::close(wakeFd_);
}

void UiHandover::RunAndWait(const std::function<void()>& task) {
  Request request{&task};
  std::unique_lock lock(mutex_);
  if (closed_)
    return;
  pending_.push_back(&request);
  // Written under the lock, so that no wake-up can reach the descriptor after Close.
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
  finished_.wait(lock, [&request] { return request.finished; });
}

void UiHandover::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (Request* request : pending_)
      request->finished = true;
    pending_.clear();
  }
  finished_.notify_all();
}

void UiHandover::RunPending() {
  std::uint64_t count = 0;
  // One read resets the counter: three writes before it give a single wake-up with count 3, so the
  // loop below empties the queue instead of running one task.
  [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
  for (;;) {
    Request* request = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (closed_ || pending_.empty())
        return;
      request = pending_.front();
      pending_.pop_front();
    }
    try {
      run_(*request->task);
    } catch (...) {
      // The task ends its own failures quietly; nothing may leave the worker waiting.
    }
    {
      std::lock_guard lock(mutex_);
      // Once the lock is released the worker may return and its request vanish, so nothing below
      // touches it.
      request->finished = true;
    }
    finished_.notify_all();
  }
}

}  // namespace tamsor::ui
