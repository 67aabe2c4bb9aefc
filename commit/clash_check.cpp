#include "commit/clash_check.h"

#include <sys/stat.h>

#include <algorithm>

#include "commit/apply_plan.h"
#include "commit/rename_support.h"
#include "core/workspace.h"

namespace tamsor {
namespace {

// A new name with a '/' moves the item into a subfolder: rare enough to ask the disk.
std::shared_ptr<const RowNote> CheckInSubfolder(const std::string& folder,
                                                const std::string& name) {
  const std::string subfolder = folder + name.substr(0, name.rfind('/'));
  struct stat st {};
  if (::stat(subfolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return MakeNote(RowProblem::kNoSuchSubfolder, ENOENT, subfolder);
  if (::lstat((folder + name).c_str(), &st) == 0)
    return MakeNote(RowProblem::kTakenOnDisk, EEXIST, folder + name);
  return nullptr;
}

}  // namespace

bool IsMarked(const FileEntry& row) {
  return row.note != nullptr && row.status != kStatusFail;
}

std::size_t CountMarked(const FileList& rows) {
  std::size_t marked = 0;
  for (const FileEntry& row : rows)
    marked += IsMarked(row);
  return marked;
}

void MarkClashes(Workspace& workspace) {
  FileList& rows = workspace.fileList;
  FolderNames& names = workspace.folderNames;
  names.NewRound();
  // Most lists are one folder, or start with a large one: it is looked at while the
  // renames are planned.
  const auto first = std::find_if(rows.begin(), rows.end(), [](const FileEntry& row) {
    return row.status != kStatusFail && row.title != row.newName;
  });
  if (first != rows.end())
    names.ReadAhead(first->folder, std::string(FolderPart(*first)));
  const ApplyPlan plan = PlanRenames(rows);
  std::vector<std::shared_ptr<const RowNote>> refused(plan.refusals.empty() ? 0 : rows.size());
  RefusalNotes notes(rows);
  for (const Refusal& refusal : plan.refusals)
    refused[refusal.row] = notes.For(refusal);
  std::string folder;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    FileEntry& row = rows[i];
    if (row.status == kStatusFail)
      continue;
    if (row.title == row.newName || plan.waitsFor[i] != ApplyPlan::kNoRow) {
      row.note = nullptr;  // nothing to do, or its new name is freed by another row first
      continue;
    }
    if (!refused.empty() && refused[i] != nullptr) {
      row.note = refused[i];
      continue;
    }
    folder.assign(FolderPart(row));
    if (row.newName.find('/') != std::string::npos) {
      row.note = CheckInSubfolder(folder, row.newName);
    } else if (names.Contains(row.folder, folder, row.newName)) {
      row.note = MakeNote(RowProblem::kTakenOnDisk, EEXIST, folder + row.newName);
    } else {
      row.note = nullptr;
    }
  }
  names.Settle();  // no reading goes on past the check
}

}  // namespace tamsor
