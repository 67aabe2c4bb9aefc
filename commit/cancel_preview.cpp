#include "commit/cancel_preview.h"

#include "core/workspace.h"

namespace tamsor {

OperationEnd CancelPreview(Workspace& workspace, const OperationWorker& /*worker*/) {
  for (FileEntry& row : workspace.fileList) {
    row.newName = row.title;
    row.status = kStatusNone;
  }
  workspace.host.SetStatusText("Cancel", false);
  workspace.host.RepaintList();
  return OperationEnd::kFinished;
}

}  // namespace tamsor
