#pragma once

#include <string>

#include "core/file_list.h"
#include "core/operation_runner.h"
#include "platform/code_page.h"

namespace tamsor {

// "Result - Success : %d, Fail : %d, Skip : %d"
struct ApplyCounts {
  long long success = 0;
  long long fail = 0;
  long long skip = 0;
};
std::string ResultLine(const ApplyCounts& counts);

// The full path a row is renamed to: the folder of its path, then its new name unchanged.
std::string TargetPath(const FileEntry& row, CodePage codePage);

// The operation: renames each row whose new name differs from its title, never over an
// existing item, and marks every row "Success", "Fail" or "Skip".
OperationEnd ApplyRenames(Workspace& workspace, const OperationWorker& worker);

}  // namespace tamsor
