#pragma once

#include "core/operation_runner.h"

namespace tamsor {

// The operation: every row's new name back to its title, every status empty.
void CancelPreview(Workspace& workspace, const OperationWorker& worker);

}  // namespace tamsor
