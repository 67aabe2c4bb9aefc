/*
 * Cuts names down to their extensions: the preview loop passes each scoped row's path through one
 * split and stores the result as the new name.
 */
#include "transforms/delete_name.h"

#include "core/split_path.h"
#include "core/workspace.h"

namespace tamsor {

std::string DeletedName(std::string_view path, CodePage codePage) {
  // Copied into a string, since the split yields views into `path`.
  return std::string(SplitPathViews(path, PathRules::kPosix, codePage).extension);
}

void PreviewDeleteName(Workspace& workspace, const OperationWorker& /*worker*/) {
  for (const FileList::Row row : workspace.ScopedRows()) {
    row.SetStatus(RowStatus::kReady);
    row.SetNewName(DeletedName(row.path(), workspace.codePage));
  }
  workspace.host.SetStatusText("Delete FileName", false);
  workspace.host.RepaintList();
}

}  // namespace tamsor
