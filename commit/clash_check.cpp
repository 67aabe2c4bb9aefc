#include "commit/clash_check.h"

#include <algorithm>
#include <memory>
#include <string>

#include "commit/apply_plan.h"
#include "commit/row_notes.h"
#include "core/workspace.h"
#include "platform/files.h"
#include "platform/item_identity.h"

namespace tamsor {
namespace {

// A new name with a '/' moves the item into a subfolder: rare enough to ask the disk.
std::shared_ptr<const RowNote> CheckInSubfolder(const std::string& folder, std::string_view name) {
  const std::string subfolder = folder + std::string(name.substr(0, name.rfind('/')));
  if (!platform::IsFolder(subfolder))
    return MakeNote(RowProblem::kNoSuchSubfolder, ENOENT, subfolder);
  const std::string path = folder + std::string(name);
  if (platform::AnythingAt(path))
    return MakeNote(RowProblem::kTakenOnDisk, EEXIST, path);
  return nullptr;
}

// The row's item, when nothing is under its old name any more, or its folder is not the
// listed one: the reasons Apply would fail it for. Only a name the folder's reading
// lacks is looked at itself (a spelling a file system that ignores case still finds,
// say), so a row whose item is there costs one lookup.
template <typename Row>
std::shared_ptr<const RowNote> CheckListedItem(FolderNames& names, const Row& row,
                                               const std::string& folder) {
  // An item that was not there when it was listed is Apply's to tell about.
  if (!row.item().known() || !row.folder().known())
    return nullptr;
  if (names.Contains(row.folder(), folder, row.title()))
    return nullptr;
  const platform::ItemAt item = platform::LookAt(folder + std::string(row.title()));
  if (item.identity.known())
    return nullptr;
  if (const platform::OpenFolder open(folder, row.folder()); !open.isOpen())
    return MakeNote(RowProblem::kFolderChanged, open.error(), folder);
  return MakeNote(RowProblem::kItemGone, item.error);
}

}  // namespace

bool IsMarked(FileList::ConstRow row) {
  return row.note() != nullptr && row.status() != RowStatus::kFail;
}

std::size_t CountMarked(const FileList& rows) {
  return FindMarked(rows, 0).count;
}

MarkedRows FindMarked(const FileList& rows, std::size_t keep, const RowScope& scope) {
  MarkedRows marked;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!IsMarked(rows[i]) || !scope.Has(i))
      continue;
    if (marked.first.size() < keep)
      marked.first.push_back(i);
    ++marked.count;
  }
  return marked;
}

std::optional<std::size_t> NextRowWithReason(const FileList& rows, std::optional<std::size_t> from,
                                             bool forward) {
  const std::size_t count = rows.size();
  if (count == 0)
    return std::nullopt;
  // Walked as steps from the row before the first (or after the last), so that every
  // row is looked at once and `from` last.
  std::size_t at = from && *from < count ? *from : (forward ? count - 1 : 0);
  for (std::size_t step = 0; step < count; ++step) {
    at = forward ? (at + 1) % count : (at + count - 1) % count;
    if (rows[at].note() != nullptr)
      return at;
  }
  return std::nullopt;
}

namespace {

// What a preview would make of the rows as the check walks them: its new names and
// statuses, the listed rows' other fields, and the marks written beside them.
class MarkedTentative {
 public:
  class Row : public TentativeRows::ConstRow {
   public:
    Row(const TentativeRows& rows, TentativeMarks& marks, std::size_t index)
        : ConstRow(rows, index), marks_(&marks) {}
    void SetNote(const RowNotePtr& note) const { marks_->SetNote(index(), note); }

   private:
    TentativeMarks* marks_;
  };

  MarkedTentative(const TentativeRows& rows, TentativeMarks& marks) : rows_(rows), marks_(marks) {}
  std::size_t size() const { return rows_.size(); }
  Row operator[](std::size_t index) const { return Row(rows_, marks_, index); }
  const TentativeRows& rows() const { return rows_; }

 private:
  const TentativeRows& rows_;
  TentativeMarks& marks_;
};

ApplyPlan PlanOf(FileList& rows) {
  return PlanRenames(rows);
}
ApplyPlan PlanOf(const MarkedTentative& rows) {
  return PlanRenames(rows.rows());
}

bool GivenUp(const FileList& /*rows*/) {
  return false;
}
bool GivenUp(const MarkedTentative& rows) {
  return rows.rows().stop().Given();
}

// The check over the list, or over what a preview would make of it, whose refused rows
// name other rows of `listed`. False when it was given up half-way.
template <typename Rows>
bool MarkRows(Rows& rows, const FileList& listed, FolderNames& names) {
  names.NewRound();
  // Most lists are one folder, or start with a large one: it is looked at while the
  // renames are planned.
  std::size_t first = 0;
  while (first < rows.size() &&
         (rows[first].status() == RowStatus::kFail || !rows[first].hasNewName()))
    ++first;
  if (first < rows.size())
    names.ReadAhead(rows[first].folder(), std::string(rows[first].folderPath()));
  const ApplyPlan plan = PlanOf(rows);
  // The refusals come in list order: each is met as the walk below reaches its row.
  RefusalNotes notes(listed);
  auto refusal = plan.refusals.begin();
  std::string folder;
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i % kRowsBetweenStopLooks == 0 && GivenUp(rows)) {
      names.Settle();
      return false;
    }
    if (i + kAhead < rows.size() && names.LookedAtAny()) {
      const auto ahead = rows[i + kAhead];
      if (ahead.hasNewName()) {
        names.Prefetch(ahead.folder(), ahead.title());
        names.Prefetch(ahead.folder(), ahead.newName());
      }
    }
    const auto row = rows[i];
    if (row.status() == RowStatus::kFail)
      continue;
    if (!row.hasNewName()) {
      row.SetNote(nullptr);  // nothing to do
      continue;
    }
    while (refusal != plan.refusals.end() && refusal->row < i)
      ++refusal;
    if (refusal != plan.refusals.end() && refusal->row == i) {
      row.SetNote(notes.For(*refusal));
      continue;
    }
    folder.assign(row.folderPath());
    if (std::shared_ptr<const RowNote> gone = CheckListedItem(names, row, folder)) {
      row.SetNote(gone);
      continue;
    }
    if (plan.waitsFor[i] != ApplyPlan::kNoRow) {
      row.SetNote(nullptr);  // its new name is freed by another row first
      continue;
    }
    const std::string_view newName = row.newName();
    if (newName.find('/') != std::string_view::npos) {
      row.SetNote(CheckInSubfolder(folder, newName));
    } else if (names.Contains(row.folder(), folder, newName)) {
      row.SetNote(MakeNote(RowProblem::kTakenOnDisk, EEXIST, folder + std::string(newName)));
    } else {
      row.SetNote(nullptr);
    }
  }
  names.Settle();  // no reading goes on past the check
  return true;
}

}  // namespace

void MarkClashes(Workspace& workspace) {
  MarkRows(workspace.fileList, workspace.fileList, workspace.folderNames);
}

bool MarkTentativeClashes(const TentativeRows& rows, TentativeMarks& marks, FolderNames& names) {
  marks.Reset(rows.size());
  MarkedTentative marked(rows, marks);
  return MarkRows(marked, rows.listed(), names);
}

}  // namespace tamsor
