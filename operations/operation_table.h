#pragma once

#include "core/operation_runner.h"

namespace tamsor {

// The table from an operation code to its routine: 1..10 each name one operation,
// every other value is Apply. It sits above the engine's layers, so that adding
// (core), the previews (transforms) and committing (commit) need not know of one
// another.
Operation SelectOperation(OperationCode code);

// SelectOperation, and after each operation that changes new names (the previews,
// cancel, undo) the check that marks the rows Apply would fail.
const OperationTable& EngineOperations();

}  // namespace tamsor
