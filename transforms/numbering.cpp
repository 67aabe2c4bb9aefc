#include "transforms/numbering.h"

#include <charconv>

#include "core/operations.h"

namespace tamsor {

std::string NumberedName(std::size_t number, std::string_view name) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  std::string result;
  result.reserve(static_cast<std::size_t>(end - digits) + 1 + name.size());
  result.append(digits, end).append(1, '_').append(name);
  return result;
}

void PreviewNumbering(Workspace& workspace, const TAddFile& /*worker*/) {
  FileList& rows = workspace.fileList;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].newName = NumberedName(i + 1, rows[i].newName);
    rows[i].status = kStatusReady;
  }
  workspace.host.RepaintList();
  workspace.CurrentOperation = 0;
}

}  // namespace tamsor
