#pragma once

#include <cstdint>
#include <string_view>

#include "core/operation_runner.h"

namespace tamsor {

// The operations a command can start. The engine's layers hold a code without knowing
// the codes (core/operation_runner.h declares the type); they are told here, above them,
// so that adding (core), the previews (transforms) and committing (commit) need not know
// of one another.
enum class OperationCode : std::int32_t {
  kApplyRenames,
  kAddDroppedFiles,
  kPreviewReplace,
  kPreviewRegexReplace,
  kCancelPreview,
  kPreviewDeleteName,
  kPreviewAddHead,
  kPreviewAddTail,
  kPreviewAddDate,
  kPreviewNumbering,
  kUndoApply,
  kPreviewChangeCase,
  kPreviewNamesFromText,
  // Numbered apart from the codes above, whose table runs from 0 in their order, so that
  // a code added there moves none of these.
  kRedoApply = 256,
};

// The routine of each operation. A value that names none (only a cast can make one)
// throws std::invalid_argument.
Operation SelectOperation(OperationCode code);

// What the log calls the operation ("add dropped files").
std::string_view OperationName(OperationCode code);

// SelectOperation and OperationName, and after each operation that changes new names
// (the previews, cancel, undo) the check that marks the rows Apply would fail.
const OperationTable& EngineOperations();

}  // namespace tamsor
