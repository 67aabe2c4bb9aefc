#include "commit/cancel_preview.h"

#include "core/workspace.h"

namespace tamsor {

// Every row, whatever the scope: Cancel is the way back to the list as it was added,
// also for rows previewed while another selection was in scope.
void CancelPreview(Workspace& workspace, const OperationWorker& /*worker*/) {
  for (const FileList::Row row : workspace.fileList) {
    row.ResetNewName();
    row.SetStatus(RowStatus::kNone);
  }
  workspace.host.SetStatusText("Cancel", false);
  workspace.host.RepaintList();
}

}  // namespace tamsor
