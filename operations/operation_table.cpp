#include "operations/operation_table.h"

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

Operation SelectOperation(OperationCode code) {
  switch (code) {
    case operation::kAddDroppedFiles:
      return &AddPendingDrop;
    case operation::kPreviewReplace:
      return &PreviewReplace;
    case operation::kPreviewRegexReplace:
      return &PreviewRegexReplace;
    case operation::kCancelPreview:
      return &CancelPreview;
    case operation::kPreviewDeleteName:
      return &PreviewDeleteName;
    case operation::kPreviewAddHead:
      return &PreviewAddHead;
    case operation::kPreviewAddTail:
      return &PreviewAddTail;
    case operation::kPreviewAddDate:
      return &PreviewAddDate;
    case operation::kPreviewNumbering:
      return &PreviewNumbering;
    case operation::kUndoApply:
      return &UndoLastApply;
    default:
      return &ApplyRenames;
  }
}

namespace {

void AfterOperation(Workspace& workspace, OperationCode code) {
  switch (code) {
    case operation::kPreviewReplace:
    case operation::kPreviewRegexReplace:
    case operation::kCancelPreview:
    case operation::kPreviewDeleteName:
    case operation::kPreviewAddHead:
    case operation::kPreviewAddTail:
    case operation::kPreviewAddDate:
    case operation::kPreviewNumbering:
    case operation::kUndoApply:
      MarkClashes(workspace);
      break;
    default:
      // Adding leaves every new name its title; Apply gives each row its outcome.
      break;
  }
}

}  // namespace

const OperationTable& EngineOperations() {
  static constexpr OperationTable table{&SelectOperation, &AfterOperation};
  return table;
}

}  // namespace tamsor
