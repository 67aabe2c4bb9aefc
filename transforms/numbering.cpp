#include "transforms/numbering.h"

#include <charconv>

#include "core/workspace.h"

namespace tamsor {

void AddNumberPrefix(std::string& name, std::size_t number) {
  // In place: the row's string keeps its storage when the longer name fits, so a
  // million rows cost no allocation.
  char prefix[24];
  char* end = std::to_chars(prefix, prefix + sizeof prefix - 1, number).ptr;
  *end++ = '_';
  name.insert(0, prefix, static_cast<std::size_t>(end - prefix));
}

OperationEnd PreviewNumbering(Workspace& workspace, const OperationWorker& /*worker*/) {
  FileList& rows = workspace.fileList;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    AddNumberPrefix(rows[i].newName, i + 1);
    rows[i].status = kStatusReady;
  }
  workspace.host.RepaintList();
  return OperationEnd::kFinished;
}

}  // namespace tamsor
