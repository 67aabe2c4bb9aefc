#pragma once

#include <string>
#include <vector>

#include "core/operation_runner.h"
#include "platform/path_list.h"

namespace tamsor {

// Appends a row for each path of `drop` that was not listed before this drop, in
// order, with its title, icon and an empty status, and reports "Add complete" (with
// what the worker's walk note says the walk left out: AddCompleteText). `drop`
// is left empty and released (into an empty list its block of paths becomes the
// list's own).
void AddDroppedFiles(Workspace& workspace, platform::PathList& drop, const OperationWorker& worker);

// The status text at the end of an add: "Add complete", or "Add stopped" when the user
// stopped the walk that collected the paths, and then " - N folder(s) could not be read"
// when there were some.
std::string AddCompleteText(const WalkNote& walk);

// The operation: adds the paths its command brought, as AddDroppedFiles.
void AddDropped(Workspace& workspace, const OperationWorker& worker);

}  // namespace tamsor
