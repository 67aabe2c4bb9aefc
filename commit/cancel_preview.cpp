#include "commit/cancel_preview.h"

#include "core/workspace.h"

namespace tamsor {

void CancelPreview(Workspace& workspace, const OperationWorker& /*worker*/) {
  for (const FileList::Row row : workspace.fileList) {
    row.ResetNewName();
    row.SetStatus(RowStatus::kNone);
  }
  workspace.host.SetStatusText("Cancel", false);
  workspace.host.RepaintList();
}

}  // namespace tamsor
