/*
 * Turns the reasons a row was refused or its rename failed into shared, read-only notes, and turns
 * a note into an English sentence. Refusals found while planning go through a two-level lookup, so
 * equal reasons end up with one note. Errors from an attempted rename get a fresh note each time.
 * The sentence is built from the note alone: its problem picks the wording, and its detail and
 * error fill in the rest.
 */
#include "commit/row_notes.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/item_identity.h"

namespace tamsor {

std::shared_ptr<const RowNote> MakeNote(RowProblem problem, int error, std::string detail) {
  return std::make_shared<const RowNote>(RowNote{problem, error, std::move(detail)});
}

const std::shared_ptr<const RowNote>& RefusalNotes::For(const Refusal& refusal) {
  // Problem in the high half, other row in the low: problem 3 with row 5 gives 0x300000005.
  const std::uint64_t key = (static_cast<std::uint64_t>(refusal.problem) << 32) | refusal.otherRow;
  // Refused rows come in list order, and neighbours often share a reason.
  Recent& recent = recent_[platform::MixBits(key) % recent_.size()];
  // An unused slot holds UINT64_MAX, which no listed problem produces, so a match means `note` has
  // been set.
  if (recent.key == key)
    return *recent.note;
  // A key seen for the first time gets a null entry here, filled just below.
  std::shared_ptr<const RowNote>& note = notes_[key];
  if (note == nullptr) {
    std::string detail;
    if (refusal.otherRow != ApplyPlan::kNoRow)
      detail = rows_[refusal.otherRow].path();
    note = MakeNote(refusal.problem, 0, std::move(detail));
  }
  // Rehashing the map does not move its entries, so this pointer stays good. Keys sharing a slot
  // merely displace each other; the map still has both notes.
  recent = {key, &note};
  return note;
}

// With folder "/p/" and `to` "x/y/b", ENOENT gives the detail "/p/x/y", even if "x" is what is
// missing.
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

namespace {

std::string WithSystemText(std::string sentence, int error) {
  // Zero means no system error, as when a folder was replaced by another; strerror would add a
  // misleading "Success".
  if (error == 0)
    return sentence;
  char buffer[256];
  // The GNU strerror_r gives back the text, in the locale's language where it has one.
  sentence += " (";
  // The returned pointer may be to a fixed string with `buffer` left unwritten, so the result is
  // appended, not the buffer.
  sentence += strerror_r(error, buffer, sizeof buffer);
  sentence += ')';
  return sentence;
}

}  // namespace

std::string RowNoteSentence(const RowNote& note) {
  switch (note.problem) {
    case RowProblem::kNone:
      break;
    case RowProblem::kEmptyName:
      return "The new name is empty.";
    case RowProblem::kDotName:
      return "\".\" and \"..\" cannot be names.";
    case RowProblem::kNameTooLong:
      return "The new name is longer than 255 bytes.";
    case RowProblem::kNoSuchSubfolder:
      return "The subfolder in the name does not exist: " + note.detail;
    case RowProblem::kTakenOnDisk:
      return "An item of that name already exists: " + note.detail;
    case RowProblem::kTakenByEarlierRow:
      return "A row above wants the same new name: " + note.detail;
    case RowProblem::kSameItemAsEarlierRow:
      return "The same item is listed in a row above: " + note.detail;
    case RowProblem::kItemGone:
      return WithSystemText("There is no item under the old name.", note.error);
    case RowProblem::kItemReplaced:
      return "The item under the old name is not the one that was listed.";
    case RowProblem::kFolderChanged:
      return WithSystemText("The folder is gone or is not the one that was listed: " + note.detail,
                            note.error);
    case RowProblem::kSystemError:
      return WithSystemText("The system refused the rename.", note.error);
  }
  // Reached for kNone: a row without a problem gets an empty string.
  return {};
}

}  // namespace tamsor
