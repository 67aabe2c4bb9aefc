#pragma once

#include "core/operation_runner.h"

namespace tamsor {

// The operation: applies again the Apply that this run took back last (the last of
// `workspace.takenBack`), as it went: the same renames in the same order, each only
// when its folder is the recorded one and the item under its old name the recorded
// item, through the same never-replacing rename. Only what the Undo took back is
// applied again. It writes a journal of its own, as an Apply does, and becomes the
// last Apply (Ctrl+Z takes it back); rows follow their items and end "Success", or
// "Fail" with the reason. An item whose later step fails after an earlier one took it
// to a cycle's temporary name goes back to the name it had.
void RedoApply(Workspace& workspace, const OperationWorker& worker);

}  // namespace tamsor
