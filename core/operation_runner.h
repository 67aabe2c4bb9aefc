#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include "platform/path_list.h"

namespace tamsor {

class Workspace;

// Names one operation. The codes, and what each of them runs, belong to the layer above
// the engine's (operations/operation_table.h); the runner only carries them.
enum class OperationCode : std::int32_t;

// What the walk of folders that collected an add's paths could not do, for the add to
// tell when it ends.
struct WalkNote {
  std::size_t unreadableFolders = 0;
  bool stopped = false;  // the user stopped the walk: only what it found until then is added
};

struct WalkSight;

// What a command asks of the runner: the operation, and what it works on besides the
// workspace. Passed by value from the command to the operation that runs it.
struct Command {
  OperationCode code;
  platform::PathList paths = {};  // an add's paths, decoded; empty for the other operations
  WalkNote walk = {};             // an add of folders' contents: what their walk left out
  // What the walk that collected `paths` saw of them (one item each), or null.
  std::shared_ptr<WalkSight> sight = {};
};

// Runs `task` on the user-interface thread and returns once it has run there.
// The window passes its hand-over; tests pass a queue they drain themselves.
using Handover = std::function<void(const std::function<void()>& task)>;

// The short-lived worker of one operation. It does no work itself: the runner's
// thread hands the operation to the user-interface thread through it and waits.
class OperationWorker {
 public:
  // `command` stays where it is, and is the worker's, until the operation has run.
  explicit OperationWorker(Command& command) : command_(command) {}
  OperationCode code() const { return command_.code; }
  // The paths the command brought. The add takes them over: into an empty list their
  // block becomes the list's own.
  platform::PathList& paths() const { return command_.paths; }
  const WalkNote& walkNote() const { return command_.walk; }
  // What the walk that collected the paths saw of them, or null; the add takes it over.
  WalkSight* walkSight() const { return command_.sight.get(); }
  // The stop request. Nothing in the program sets it; adding looks at it per path.
  bool stopRequested() const { return stopRequested_.load(); }

 private:
  Command& command_;
  std::atomic<bool> stopRequested_{false};
};

using Operation = void (*)(Workspace& workspace, const OperationWorker& worker);

// The table from code to operation, what follows each operation (the check of the new
// names against the disk), and the name of each for the log. It lives above the
// engine's layers, which know nothing of one another.
struct OperationTable {
  Operation (*select)(OperationCode code);
  void (*after)(Workspace& workspace, OperationCode code);
  std::string_view (*name)(OperationCode code);
};

// Runs one list-wide operation at a time. TryRun starts a worker thread for a command;
// the worker hands the operation to the user-interface thread, waits until it has run
// there, and ends.
class OperationRunner {
 public:
  OperationRunner(Workspace& workspace, Handover handover, const OperationTable& table);
  ~OperationRunner();  // joins the last worker
  OperationRunner(const OperationRunner&) = delete;
  OperationRunner& operator=(const OperationRunner&) = delete;

  // Starts `command`; false, and the command is lost, while another operation is busy.
  bool TryRun(Command command);
  bool busy() const { return busy_.load(); }
  // Joins the thread of the last operation once that operation has ended, as the next
  // command would: a process about to fork then hands its copy no thread of its own.
  void JoinFinished();

  // Told of each operation on the user-interface thread just before it runs, when it
  // reads the inputs it runs with (the window records the steps taken for a recipe).
  // Set before the first command.
  std::function<void(OperationCode code)> beforeEach;

 private:
  void Work(OperationWorker& worker);

  Workspace& workspace_;
  Handover handover_;
  const OperationTable& table_;
  std::atomic<bool> busy_{false};
  std::thread thread_;  // the last worker's; joined before the next starts and at the end
};

}  // namespace tamsor
