#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class QSocketNotifier;

namespace tamsor::ui {

// Hands tasks from a worker thread to the thread that made this object (the window's
// thread) and lets the worker wait until its task has run there.
//
// The worker never touches a Qt object: it queues the task under a mutex and wakes
// the window's event loop through an eventfd, and the window's thread runs the task
// the next time its loop (or a dialog's loop) looks at its sockets. So every step
// that orders the two threads is one the sanitizers can see, and closing can release
// a waiting worker without going through the event loop at all.
class UiHandover : public QObject {
  Q_OBJECT

 public:
  using Runner = std::function<void(const std::function<void()>& task)>;

  // `run` is called on this object's thread with each task, in arrival order.
  explicit UiHandover(Runner run, QObject* parent = nullptr);
  ~UiHandover() override;
  UiHandover(const UiHandover&) = delete;
  UiHandover& operator=(const UiHandover&) = delete;

  // On a worker thread: returns once `task` has run on this object's thread, or at
  // once (without running it) when the handover is or gets closed.
  void RunAndWait(const std::function<void()>& task);

  // On this object's thread: every waiting worker is let go without its task having
  // run, and later calls of RunAndWait return at once.
  void Close();

 private:
  struct Request {
    const std::function<void()>* task;
    bool finished = false;
  };
  void RunPending();

  Runner run_;
  int wakeFd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::deque<Request*> pending_;
  bool closed_ = false;
};

}  // namespace tamsor::ui
