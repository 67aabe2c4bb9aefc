#pragma once

#include <string>
#include <vector>

#include "core/operation_runner.h"

namespace tamsor {

// Appends a row for each path of `drop` that was not listed before this drop, in
// order, with its title, icon and an empty status, and reports "Add complete". Each
// path is moved into its row, and `drop` is left empty and released.
void AddDroppedFiles(Workspace& workspace, std::vector<std::string>& drop,
                     const OperationWorker& worker);

// The operation: adds the workspace's pending drop.
OperationEnd AddPendingDrop(Workspace& workspace, const OperationWorker& worker);

}  // namespace tamsor
