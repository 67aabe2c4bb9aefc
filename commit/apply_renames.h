#pragma once

#include <string>

#include "core/file_list.h"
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

}  // namespace tamsor
