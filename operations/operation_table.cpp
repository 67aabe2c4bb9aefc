#include "operations/operation_table.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "commit/apply_renames.h"
#include "commit/cancel_preview.h"
#include "commit/clash_check.h"
#include "commit/undo_apply.h"
#include "core/add_dropped_files.h"
#include "transforms/add_text.h"
#include "transforms/delete_name.h"
#include "transforms/numbering.h"
#include "transforms/regex_replace.h"
#include "transforms/replace.h"

namespace tamsor {
namespace {

struct Entry {
  OperationCode code;
  Operation routine;
  // Whether the check of the new names follows. Adding leaves every new name its title;
  // Apply gives each row its outcome.
  bool checkAfter;
};

// One entry per code, at the code's own place.
constexpr Entry kEntries[] = {
    {OperationCode::kApplyRenames, &ApplyRenames, false},
    {OperationCode::kAddDroppedFiles, &AddDropped, false},
    {OperationCode::kPreviewReplace, &PreviewReplace, true},
    {OperationCode::kPreviewRegexReplace, &PreviewRegexReplace, true},
    {OperationCode::kCancelPreview, &CancelPreview, true},
    {OperationCode::kPreviewDeleteName, &PreviewDeleteName, true},
    {OperationCode::kPreviewAddHead, &PreviewAddHead, true},
    {OperationCode::kPreviewAddTail, &PreviewAddTail, true},
    {OperationCode::kPreviewAddDate, &PreviewAddDate, true},
    {OperationCode::kPreviewNumbering, &PreviewNumbering, true},
    {OperationCode::kUndoApply, &UndoLastApply, true},
};

constexpr bool EveryEntryInItsPlace() {
  for (std::size_t i = 0; i < std::size(kEntries); ++i) {
    if (static_cast<std::size_t>(kEntries[i].code) != i)
      return false;
  }
  return true;
}
static_assert(EveryEntryInItsPlace());
static_assert(std::size(kEntries) == static_cast<std::size_t>(OperationCode::kUndoApply) + 1);

const Entry& EntryOf(OperationCode code) {
  const auto at = static_cast<std::size_t>(code);
  if (at >= std::size(kEntries)) {
    throw std::invalid_argument("no operation has the code " +
                                std::to_string(static_cast<std::int32_t>(code)));
  }
  return kEntries[at];
}

void AfterOperation(Workspace& workspace, OperationCode code) {
  if (EntryOf(code).checkAfter)
    MarkClashes(workspace);
}

}  // namespace

Operation SelectOperation(OperationCode code) {
  return EntryOf(code).routine;
}

const OperationTable& EngineOperations() {
  static constexpr OperationTable table{&SelectOperation, &AfterOperation};
  return table;
}

}  // namespace tamsor
