#pragma once

#include <atomic>

#include "core/workspace.h"

namespace tamsor {

// The short-lived worker of one operation. It does no work itself: it hands the
// operation chosen by its code to the user-interface thread, waits until it has
// run, and clears OperationBusy as it ends.
class TAddFile {
 public:
  explicit TAddFile(Workspace& workspace);  // takes CurrentOperation as its code
  ~TAddFile();
  TAddFile(const TAddFile&) = delete;
  TAddFile& operator=(const TAddFile&) = delete;

  void Execute();
  OperationCode code() const { return code_; }
  // The stop request. Nothing in the program sets it; adding looks at it per path.
  bool Terminated() const { return terminated_.load(); }

 private:
  Workspace& workspace_;
  const OperationCode code_;
  std::atomic<bool> terminated_{false};
};

using Operation = void (*)(Workspace& workspace, const TAddFile& worker);

// The selection table: 1..9 each name one operation, everything else is Apply.
Operation SelectOperation(OperationCode code);

// Starts a worker for CurrentOperation unless one is busy; a refused command is lost.
void RunOperation(Workspace& workspace);

}  // namespace tamsor
