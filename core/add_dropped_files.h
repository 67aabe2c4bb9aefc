#pragma once

#include <string>
#include <vector>

#include "core/operation_runner.h"
#include "platform/path_list.h"

namespace tamsor {

// Appends a row for each path of `drop` that was not listed before this drop, in
// order, with its title, icon and an empty status, and reports "Add complete". `drop`
// is left empty and released (into an empty list its block of paths becomes the
// list's own).
void AddDroppedFiles(Workspace& workspace, platform::PathList& drop, const OperationWorker& worker);

// The paths of the entries of `folder` (files and folders, one level, "." and ".." left
// out), read from the folder itself as bytes and in the byte order of their names: what
// adding a folder's contents drops. Empty when the folder cannot be read.
std::vector<std::string> FolderEntryPaths(const std::string& folder);

// The operation: adds the paths its command brought, as AddDroppedFiles.
void AddDropped(Workspace& workspace, const OperationWorker& worker);

}  // namespace tamsor
