#pragma once

// Recipes and the operations: a step run as the preview its dialog runs, and the steps
// a window takes recorded as a recipe.

#include <ctime>
#include <optional>

#include "core/preview_inputs.h"
#include "operations/operation_table.h"
#include "recipes/recipe.h"

namespace tamsor {

class Workspace;

// Puts the inputs of `step` where its operation reads them and gives the operation's
// code, for the caller to run through the workspace's runner as a dialog's OK does.
// The replace and the case inputs and the added text go into `inputs` (the workspace
// must read its previews' inputs from there while the step runs), the numbering options
// into `numbering` (the workspace's own). Today's date is the step's format written
// with the local date of `now`, as the date dialog proposes it.
OperationCode PrepareStep(const RecipeStep& step, FixedPreviewInputs& inputs,
                          NumberingOptions& numbering, std::time_t now);

// The step that the operation `code` takes with the inputs the workspace's previews read
// now; none for an operation that is no recipe's step (adding, Apply, Undo, Cancel).
// Today's date text as the dialog proposes it is kept as the format that writes it, so
// that the recipe writes the day it runs on; a text the user typed over it is kept as
// it is (its '%' doubled, as a format that writes the text).
std::optional<RecipeStep> StepTaken(OperationCode code, const Workspace& workspace);

// The steps taken on a list since it was last applied or cancelled, for "Save Recipe".
// The window tells it of every operation it starts (with the inputs as they are then),
// of a list emptied, and of new names typed by hand, which no recipe holds.
class RecipeRecorder {
 public:
  // A preview adds its step; Apply, Cancel, Undo and Redo begin anew.
  void Saw(OperationCode code, const Workspace& workspace);
  void Clear() { recipe_.steps.clear(); }
  const Recipe& recipe() const { return recipe_; }

 private:
  Recipe recipe_;
};

}  // namespace tamsor
