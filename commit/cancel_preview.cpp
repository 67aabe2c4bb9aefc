#include "core/operations.h"

namespace tamsor {

void CancelPreview(Workspace& workspace, const TAddFile& /*worker*/) {
  for (FileEntry& row : workspace.fileList) {
    row.newName = row.title;
    row.status = kStatusNone;
  }
  workspace.host.SetStatusText("Cancel", false);
  workspace.host.RepaintList();
  workspace.CurrentOperation = 0;
}

}  // namespace tamsor
