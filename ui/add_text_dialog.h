#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <utility>

#include "core/operation_runner.h"
#include "core/preview_inputs.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamsor {
class Workspace;
}

namespace tamsor::ui {

class StatusLine;

// The add-text dialog for head, tail and date text. Made once at start; the main
// window stores the operation code and sets the caption before each showing. Its field
// is what the head, tail and date previews read while they run.
class AddTextDialog : public QDialog, public tamsor::AddedTextSource {
  Q_OBJECT

 public:
  AddTextDialog(tamsor::Workspace& workspace, StatusLine& statusLine, QWidget* parent = nullptr);
  ~AddTextDialog() override;

  // tamsor::AddedTextSource: the field, as bytes.
  std::string AddedTextNow() const override;

  // The caption for the head, tail or date command ("말머리 추가", "꼬리말 추가",
  // "오늘 날짜 추가"), set by the main window before it shows the dialog and kept
  // through a change of language.
  void SetCaptionFor(tamsor::OperationCode code);

  // Takes the workspace's current operation as the one this showing is for and fills
  // the field for it. Runs on every showing, before the user sees the dialog.
  void PrepareShowing();

  // The code the dialog was shown with. An operation that ends while the dialog
  // is open resets currentOperation, so OK must not look there.
  tamsor::OperationCode ShownOperation() const { return shownOperation_; }

  // The last head or tail text started with OK, as bytes, for the rest of the run.
  // The date is never remembered here.
  const std::string& RememberedText() const { return remembered_; }
  void Remember(std::string text) { remembered_ = std::move(text); }

  QFrame* frame = nullptr;
  QLabel* addedTextLabel = nullptr;
  QLineEdit* addedTextEdit = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
  QCheckBox* recallCheck = nullptr;  // "이전 추가 내용 읽기"

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Every text of the dialog in the language of the moment, and its size to fit them.
  void RetranslateUi();
  // The caption of the command the dialog was last opened for.
  void ShowCaption();
  // The field from the remembered text when the recall box is ticked, else empty.
  void FillField();
  // OK: starts the operation the dialog was shown for, unless one is busy.
  void StartAddText();

  tamsor::Workspace& workspace_;
  StatusLine& statusLine_;
  tamsor::OperationCode shownOperation_ = tamsor::operation::kPreviewAddHead;
  // The command whose caption the dialog has; none until the first.
  std::optional<tamsor::OperationCode> captionOperation_;
  std::string remembered_;
};

}  // namespace tamsor::ui
