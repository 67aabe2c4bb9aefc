#pragma once

#include <QDialog>
#include <string>

#include "core/workspace.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The last head or tail text started with OK, for the rest of the run. The
// date is never remembered here.
extern std::string PreviousAddedText;

// The add-text dialog for head, tail and date text. Created once at start; the
// main window stores the operation code and the caption before each showing.
class TAddNameForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAddNameForm(QWidget* parent = nullptr);

  // Edit1 as bytes, read by the previews while they run.
  std::string AddedTextNow() const;

  void FormShow();        // on every showing
  void CheckBox1Click();  // the user ticked or unticked the recall box
  void OKBtnClick();      // starts the kept operation unless one is busy

  // The code the dialog was shown with. An operation that ends while the dialog
  // is open resets currentOperation, so OK must not look there.
  tamsor::OperationCode ShownOperation() const { return shownOperation_; }

  QFrame* Bevel1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QCheckBox* CheckBox1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  tamsor::OperationCode shownOperation_ = tamsor::operation::kPreviewAddHead;
};
