#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace tamsor {

class Workspace;

// Selects the operation a worker runs. Every value outside 1..10 runs ApplyRenames.
using OperationCode = std::int32_t;
namespace operation {
inline constexpr OperationCode kApplyRenames = 0;
inline constexpr OperationCode kAddDroppedFiles = 1;
inline constexpr OperationCode kPreviewReplace = 2;
inline constexpr OperationCode kPreviewRegexReplace = 3;
inline constexpr OperationCode kCancelPreview = 4;
inline constexpr OperationCode kPreviewDeleteName = 5;
inline constexpr OperationCode kPreviewAddHead = 6;
inline constexpr OperationCode kPreviewAddTail = 7;
inline constexpr OperationCode kPreviewAddDate = 8;
inline constexpr OperationCode kPreviewNumbering = 9;
inline constexpr OperationCode kUndoApply = 10;
}  // namespace operation

// Runs `task` on the user-interface thread and returns once it has run there.
// The window passes its hand-over; tests pass a queue they drain themselves.
using Handover = std::function<void(const std::function<void()>& task)>;

// The short-lived worker of one operation. It does no work itself: the runner's
// thread hands the operation to the user-interface thread through it and waits.
class OperationWorker {
 public:
  explicit OperationWorker(OperationCode code) : code_(code) {}
  OperationCode code() const { return code_; }
  // The stop request. Nothing in the program sets it; adding looks at it per path.
  bool stopRequested() const { return stopRequested_.load(); }

 private:
  const OperationCode code_;
  std::atomic<bool> stopRequested_{false};
};

// How an operation ended. Most run to their end, after which the runner sets the
// current operation back to 0; one that finds nothing to do (a pattern run without a
// pattern) returns at once and leaves the code it was started with.
enum class OperationEnd { kFinished, kLeftEarly };

using Operation = OperationEnd (*)(Workspace& workspace, const OperationWorker& worker);

// The table from code to operation, and what follows each operation that ends
// normally (the check of the new names against the disk). It lives above the engine's
// layers, which know nothing of one another.
struct OperationTable {
  Operation (*select)(OperationCode code);
  void (*after)(Workspace& workspace, OperationCode code);
};

// Runs one list-wide operation at a time. Run starts a worker thread for the
// workspace's current operation; the worker hands the operation to the user-interface
// thread, waits until it has run there, and ends. A Run while one is busy is lost.
class OperationRunner {
 public:
  OperationRunner(Workspace& workspace, Handover handover, const OperationTable& table);
  ~OperationRunner();  // joins the last worker
  OperationRunner(const OperationRunner&) = delete;
  OperationRunner& operator=(const OperationRunner&) = delete;

  void Run();
  bool busy() const { return busy_.load(); }

 private:
  void Work(OperationWorker& worker);

  Workspace& workspace_;
  Handover handover_;
  const OperationTable& table_;
  std::atomic<bool> busy_{false};
  std::thread thread_;  // the last worker's; joined before the next starts and at the end
};

}  // namespace tamsor
