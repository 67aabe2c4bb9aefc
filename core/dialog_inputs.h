#pragma once

#include <string>

namespace tamsor {

// Find-and-replace dialog: Edit1, Edit2 and CheckBox2 ("대/소문자 구분").
struct ReplaceInputs {
  std::string find;
  std::string replacement;
  bool matchCase = false;
};

// The previews read their dialog's controls while they run, not when the dialog
// closes. The dialogs implement this; engine tests fill it in directly.
class DialogInputs {
 public:
  virtual ~DialogInputs() = default;
  virtual ReplaceInputs ReplaceDialogInputs() const = 0;
  virtual std::string AddedText() const = 0;  // the add-text dialog's Edit1
};

// Plain values, for tests and for the benchmark.
class FixedDialogInputs : public DialogInputs {
 public:
  ReplaceInputs replace;
  std::string addedText;
  ReplaceInputs ReplaceDialogInputs() const override { return replace; }
  std::string AddedText() const override { return addedText; }
};

}  // namespace tamsor
