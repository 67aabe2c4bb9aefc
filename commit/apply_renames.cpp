#include "commit/apply_renames.h"

#include "core/split_path.h"
#include "core/workspace.h"
#include "platform/rename_noreplace.h"

namespace tamsor {

std::string ResultLine(const ApplyCounts& counts) {
  return "Result - Success : " + std::to_string(counts.success) +
         ", Fail : " + std::to_string(counts.fail) + ", Skip : " + std::to_string(counts.skip);
}

std::string TargetPath(const FileEntry& row, CodePage codePage) {
  // Built in one allocation: the loop below makes one target per renamed row, and
  // the time beside the rename call itself is what the user waits for on top.
  const PathPartViews folder = SplitPathViews(row.path, PathRules::kPosix, codePage);
  std::string target;
  target.reserve(folder.drive.size() + folder.directory.size() + row.newName.size());
  target.append(folder.drive).append(folder.directory).append(row.newName);
  return target;
}

OperationEnd ApplyRenames(Workspace& workspace, const OperationWorker& /*worker*/) {
  FileList& rows = workspace.fileList;
  WindowHost& host = workspace.host;
  const std::size_t count = rows.size();
  ApplyCounts counts;
  host.ResetProgress(count);
  host.SetStatusText("Renaming...Please wait", true);
  for (std::size_t i = 0; i < count; ++i) {
    FileEntry& row = rows[i];
    if (row.title == row.newName) {
      row.status = kStatusSkip;
      ++counts.skip;
    } else if (std::string target = TargetPath(row, workspace.codePage);
               // An empty new name would make the target the folder itself.
               !row.newName.empty() && platform::RenameNoReplace(row.path, target)) {
      row.title = row.newName;
      row.path = std::move(target);
      row.status = kStatusSuccess;
      ++counts.success;
    } else {
      row.status = kStatusFail;
      ++counts.fail;
    }
    host.StepProgress();
  }
  host.RepaintList();
  host.SetStatusText(ResultLine(counts), false);
  return OperationEnd::kFinished;
}

}  // namespace tamsor
