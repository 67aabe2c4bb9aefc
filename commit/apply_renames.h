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
  // The Apply wanted a journal and could not write it, or not to its end.
  bool recordFailed = false;
};
std::string ResultLine(const ApplyCounts& counts);

// The operation: brings each listed item whose new name differs from its title to that
// name in its folder, never over an existing item, and marks every row "Success",
// "Fail" (with the reason) or "Skip". Only the very items that were listed are
// renamed; rows follow a renamed folder they are in; chains and swaps of names among
// the rows are taken in an order that frees each name before it is wanted.
void ApplyRenames(Workspace& workspace, const OperationWorker& worker);

}  // namespace tamsor
