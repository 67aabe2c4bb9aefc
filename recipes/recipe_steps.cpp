/*
 * Translates between recipe steps and preview operations, in both directions. PrepareStep copies a
 * step's values into the inputs an operation reads and returns the code to run; StepTaken builds a
 * step from a code and the workspace's current inputs. RecipeRecorder gathers the steps StepTaken
 * yields, in the order they are seen. The two directions must agree on each kind, or a saved
 * recipe would preview differently when run again.
 */
#include "recipes/recipe_steps.h"

#include <string>

#include "core/workspace.h"
#include "platform/item_dates.h"
#include "transforms/add_text.h"
#include "transforms/item_date.h"

namespace tamsor {
namespace {

// A text written by strftime as it is.
std::string FormatOfText(std::string_view text) {
  // Doubles each '%', since strftime writes "%%" as one: "50%_" becomes "50%%_", which formats
  // back to "50%_".
  std::string format;
  for (const char c : text) {
    format += c;
    if (c == '%')
      format += '%';
  }
  return format;
}

}  // namespace

OperationCode PrepareStep(const RecipeStep& step, FixedPreviewInputs& inputs,
                          NumberingOptions& numbering, std::time_t now) {
  switch (step.kind) {
    case StepKind::kReplace:
      inputs.replace = step.replace;
      // The copied flag counts for kRegex only, so it is cleared here whatever the step holds.
      inputs.replace.groupReferences = false;
      return OperationCode::kPreviewReplace;
    case StepKind::kRegex:
      inputs.replace = step.replace;
      return OperationCode::kPreviewRegexReplace;
    case StepKind::kDeleteName:
      return OperationCode::kPreviewDeleteName;
    case StepKind::kHead:
      inputs.addedText = step.text;
      return OperationCode::kPreviewAddHead;
    case StepKind::kTail:
      inputs.addedText = step.text;
      return OperationCode::kPreviewAddTail;
    case StepKind::kDate:
      inputs.dateSource = step.dateSource;
      // Today's date is one text for the whole list, so it is formatted here from `now`; for the
      // other sources the format itself is passed on. When no local time can be had, the added
      // text is empty.
      if (step.dateSource == DateSource::kToday) {
        const std::optional<std::tm> local = platform::LocalTimeOf(now);
        inputs.addedText = local ? FormatDate(*local, step.text) : std::string();
      } else {
        inputs.addedText = step.text;
      }
      return OperationCode::kPreviewAddDate;
    case StepKind::kNumber:
      numbering = step.numbering;
      return OperationCode::kPreviewNumbering;
    case StepKind::kCase:
      inputs.caseOptions = step.caseOptions;
      return OperationCode::kPreviewChangeCase;
  }
  // Reached only by a value outside the enumeration, as each kind returns above.
  return OperationCode::kCancelPreview;
}

// Reads the inputs at the moment of the call, so it must run before they change. Only the fields
// of the step's kind are filled; the rest keep their defaults.
std::optional<RecipeStep> StepTaken(OperationCode code, const Workspace& workspace) {
  RecipeStep step;
  switch (code) {
    case OperationCode::kPreviewReplace:
      step.kind = StepKind::kReplace;
      step.replace = workspace.replaceInputs->ReplaceInputsNow();
      step.replace.groupReferences = false;
      return step;
    case OperationCode::kPreviewRegexReplace:
      step.kind = StepKind::kRegex;
      step.replace = workspace.replaceInputs->ReplaceInputsNow();
      return step;
    case OperationCode::kPreviewDeleteName:
      step.kind = StepKind::kDeleteName;
      return step;
    case OperationCode::kPreviewAddHead:
    case OperationCode::kPreviewAddTail:
      step.kind = code == OperationCode::kPreviewAddHead ? StepKind::kHead : StepKind::kTail;
      step.text = workspace.addedText->AddedTextNow();
      return step;
    case OperationCode::kPreviewAddDate: {
      step.kind = StepKind::kDate;
      step.dateSource = workspace.addedText->DateSourceNow();
      step.text = workspace.addedText->AddedTextNow();
      // For today the input holds a finished date, not a format. If it equals TodayDateText(), the
      // default format is stored and a later run writes its own day; any other text is escaped so
      // that PrepareStep's formatting gives it back unchanged. Other sources already hold a format
      // and skip this.
      if (step.dateSource == DateSource::kToday)
        step.text = step.text == TodayDateText() ? std::string(kDefaultDateFormat)
                                                 : FormatOfText(step.text);
      return step;
    }
    case OperationCode::kPreviewNumbering:
      step.kind = StepKind::kNumber;
      step.numbering = workspace.numbering;
      return step;
    case OperationCode::kPreviewChangeCase:
      step.kind = StepKind::kCase;
      step.caseOptions = workspace.caseInputs->CaseOptionsNow();
      return step;
    case OperationCode::kPreviewNamesFromText:  // names given by hand are no recipe's
    case OperationCode::kApplyRenames:
    case OperationCode::kAddDroppedFiles:
    case OperationCode::kCancelPreview:
    case OperationCode::kUndoApply:
    case OperationCode::kRedoApply:
      break;
  }
  return std::nullopt;
}

void RecipeRecorder::Saw(OperationCode code, const Workspace& workspace) {
  if (std::optional<RecipeStep> step = StepTaken(code, workspace)) {
    recipe_.steps.push_back(std::move(*step));
    return;
  }
  // Codes that give no step and are not listed here, such as kAddDroppedFiles, leave the recorded
  // steps as they are.
  if (code == OperationCode::kApplyRenames || code == OperationCode::kCancelPreview ||
      code == OperationCode::kUndoApply || code == OperationCode::kRedoApply)
    Clear();
}

}  // namespace tamsor
