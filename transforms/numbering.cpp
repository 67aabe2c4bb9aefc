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
  char prefix[24];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // In place, as NumberedName builds it: the row's string keeps its storage when
    // the longer name fits.
    char* end = std::to_chars(prefix, prefix + sizeof prefix - 1, i + 1).ptr;
    *end++ = '_';
    rows[i].newName.insert(0, prefix, static_cast<std::size_t>(end - prefix));
    rows[i].status = kStatusReady;
  }
  workspace.host.RepaintList();
  workspace.CurrentOperation = 0;
}

}  // namespace tamsor
