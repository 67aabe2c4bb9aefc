#pragma once

#include <string>

#include "core/operation_runner.h"

namespace tamsor {

// The operation: takes back the last Apply, from this run or from the journal of an
// earlier one; or, when the command carries the path of a journal (the Apply history),
// the Apply of that journal. Every item it renamed goes back to its old name, newest
// first, with the same checks and the same never-replacing rename as Apply; an Apply
// that was killed before it ended is rolled back the same way, temporary names
// included. Rows get back their old titles and paths. An Apply is undone once. While it
// runs, the Apply's journal is locked (platform::FileLock): another running copy of the
// program that tries to take the same Apply back is told so and renames nothing, and
// what it finds under the lock is read again from the journal. An Apply taken back goes
// on `workspace.takenBack`, for Redo.
void UndoLastApply(Workspace& workspace, const OperationWorker& worker);

// The Apply of the journal at `path`, read from it under the lock, and refused, with
// the reason, when the journal is damaged or the Apply was taken back already.
void UndoJournalApply(Workspace& workspace, const std::string& path);

}  // namespace tamsor
