#include "commit/row_notes.h"

#include <cerrno>
#include <utility>

namespace tamsor {

std::shared_ptr<const RowNote> MakeNote(RowProblem problem, int error, std::string detail) {
  return std::make_shared<const RowNote>(RowNote{problem, error, std::move(detail)});
}

const std::shared_ptr<const RowNote>& RefusalNotes::For(const Refusal& refusal) {
  const std::uint64_t key = (static_cast<std::uint64_t>(refusal.problem) << 32) | refusal.otherRow;
  if (key == lastKey_)
    return *last_;  // refused rows come in list order, and neighbours often share a reason
  std::shared_ptr<const RowNote>& note = notes_[key];
  if (note == nullptr) {
    std::string detail;
    if (refusal.otherRow != ApplyPlan::kNoRow)
      detail = rows_[refusal.otherRow].path();
    note = MakeNote(refusal.problem, 0, std::move(detail));
  }
  lastKey_ = key;
  last_ = &note;
  return note;
}

std::shared_ptr<const RowNote> RenameFailureNote(platform::RenameError error,
                                                 const std::string& folderPath,
                                                 const std::string& to) {
  if (error == EEXIST)
    return MakeNote(RowProblem::kTakenOnDisk, EEXIST, folderPath + to);
  // The old name was checked just before, so a missing item on the way to a new name
  // with a '/' is the subfolder.
  if (const auto slash = to.rfind('/'); error == ENOENT && slash != std::string::npos)
    return MakeNote(RowProblem::kNoSuchSubfolder, ENOENT, folderPath + to.substr(0, slash));
  return MakeNote(RowProblem::kSystemError, error);
}

}  // namespace tamsor
