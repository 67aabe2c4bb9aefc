#pragma once

#include "core/operation_runner.h"

namespace tamsor {

// The operation: takes back the last Apply, from this run or from the journal of an
// earlier one. Every item it renamed goes back to its old name, newest first, with the
// same checks and the same never-replacing rename as Apply; an Apply that was killed
// before it ended is rolled back the same way, temporary names included. Rows get
// back their old titles and paths. An Apply is undone once.
void UndoLastApply(Workspace& workspace, const OperationWorker& worker);

}  // namespace tamsor
