#include "transforms/delete_name.h"

#include "core/operations.h"
#include "core/split_path.h"

namespace tamsor {

std::string DeletedName(std::string_view path, CodePage codePage) {
  return std::string(SplitPathViews(path, PathRules::kPosix, codePage).extension);
}

void PreviewDeleteName(Workspace& workspace, const TAddFile& /*worker*/) {
  for (FileEntry& row : workspace.fileList) {
    row.status = kStatusReady;
    row.newName = DeletedName(row.path, workspace.codePage);
  }
  workspace.host.SetStatusText("Delete FileName", false);
  workspace.host.RepaintList();
  workspace.CurrentOperation = 0;
}

}  // namespace tamsor
