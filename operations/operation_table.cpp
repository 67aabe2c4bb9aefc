/*
 * Finds, for an operation's code, the routine to run, its name for the log and whether the check
 * for clashing names follows. The codes index two constant arrays directly, with FindEntry
 * choosing between them, and the assertions below stop the build when an array and the codes
 * disagree. EngineOperations hands the three lookups to the engine as one table of function
 * pointers.
 */
#include "operations/operation_table.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "commit/apply_renames.h"
#include "commit/cancel_preview.h"
#include "commit/clash_check.h"
#include "commit/redo_apply.h"
#include "commit/undo_apply.h"
#include "core/add_dropped_files.h"
#include "transforms/add_text.h"
#include "transforms/change_case.h"
#include "transforms/delete_name.h"
#include "transforms/names_from_text.h"
#include "transforms/numbering.h"
#include "transforms/regex_replace.h"
#include "transforms/replace.h"

namespace tamsor {
namespace {

struct Entry {
  OperationCode code;
  Operation routine;
  std::string_view name;
  // Whether the check of the new names follows. Adding leaves every new name its title;
  // Apply gives each row its outcome.
  bool checkAfter;
};

// One entry per code, at the code's own place.
constexpr Entry kEntries[] = {
    {OperationCode::kApplyRenames, &ApplyRenames, "apply renames", false},
    {OperationCode::kAddDroppedFiles, &AddDropped, "add dropped files", false},
    {OperationCode::kPreviewReplace, &PreviewReplace, "preview replace", true},
    {OperationCode::kPreviewRegexReplace, &PreviewRegexReplace, "preview pattern replace", true},
    {OperationCode::kCancelPreview, &CancelPreview, "cancel preview", true},
    {OperationCode::kPreviewDeleteName, &PreviewDeleteName, "preview delete name", true},
    {OperationCode::kPreviewAddHead, &PreviewAddHead, "preview add head", true},
    {OperationCode::kPreviewAddTail, &PreviewAddTail, "preview add tail", true},
    {OperationCode::kPreviewAddDate, &PreviewAddDate, "preview add date", true},
    {OperationCode::kPreviewNumbering, &PreviewNumbering, "preview numbering", true},
    {OperationCode::kUndoApply, &UndoLastApply, "undo apply", true},
    {OperationCode::kPreviewChangeCase, &PreviewChangeCase, "preview change case", true},
    {OperationCode::kPreviewNamesFromText, &PreviewNamesFromText, "preview names from text", true},
};

// The codes numbered from 256, each at its place from there.
constexpr std::int32_t kLaterCodes = 256;
// No check follows a redo, as none follows Apply.
constexpr Entry kLaterEntries[] = {
    {OperationCode::kRedoApply, &RedoApply, "redo apply", false},
};

// Lookup trusts an entry's position and never compares its code, so the order has to be proved
// here. With the entries for head (6) and tail (7) swapped, place 6 would hold code 7 and the
// build would stop.
constexpr bool EveryEntryInItsPlace() {
  for (std::size_t i = 0; i < std::size(kEntries); ++i) {
    if (static_cast<std::size_t>(kEntries[i].code) != i)
      return false;
  }
  return true;
}
static_assert(EveryEntryInItsPlace());
// Catches entries left off the end, which the order check cannot see: the last code is 12, so
// there must be 13. A code added after kPreviewNamesFromText has to take its place in this line.
static_assert(std::size(kEntries) ==
              static_cast<std::size_t>(OperationCode::kPreviewNamesFromText) + 1);
// The same for the later codes: the first sits at 256, and 256 - 256 + 1 asks for one entry.
static_assert(static_cast<std::int32_t>(kLaterEntries[0].code) == kLaterCodes &&
              std::size(kLaterEntries) ==
                  static_cast<std::size_t>(OperationCode::kRedoApply) - kLaterCodes + 1);

// The entry of `code`, or null when it names none.
const Entry* FindEntry(OperationCode code) {
  // Code 10 gives kEntries[10], and 256 gives kLaterEntries[0]. Negative values, the gap from 13
  // to 255 and anything past the last later code fall through to null.
  const auto value = static_cast<std::int32_t>(code);
  if (value >= 0 && static_cast<std::size_t>(value) < std::size(kEntries))
    return &kEntries[value];
  // Tested first, so that the subtraction cannot go below zero before the cast to an unsigned
  // type.
  if (value >= kLaterCodes &&
      static_cast<std::size_t>(value - kLaterCodes) < std::size(kLaterEntries)) {
    return &kLaterEntries[value - kLaterCodes];
  }
  return nullptr;
}

const Entry& EntryOf(OperationCode code) {
  const Entry* entry = FindEntry(code);
  if (entry == nullptr) {
    throw std::invalid_argument("no operation has the code " +
                                std::to_string(static_cast<std::int32_t>(code)));
  }
  return *entry;
}

void AfterOperation(Workspace& workspace, OperationCode code) {
  if (EntryOf(code).checkAfter)
    MarkClashes(workspace);
}

}  // namespace

Operation SelectOperation(OperationCode code) {
  return EntryOf(code).routine;
}

// Goes through FindEntry and not EntryOf, so that naming an unknown code for the log does not
// throw.
std::string_view OperationName(OperationCode code) {
  const Entry* entry = FindEntry(code);
  return entry != nullptr ? entry->name : std::string_view("an unknown operation");
}

// The table is a static constant, so the reference stays valid for the whole run.
const OperationTable& EngineOperations() {
  static constexpr OperationTable table{&SelectOperation, &AfterOperation, &OperationName};
  return table;
}

}  // namespace tamsor
