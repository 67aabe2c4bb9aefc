#pragma once

#include <QDialog>
#include <string>

#include "core/preview_inputs.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The find and replacement texts of the last run that OK started, as bytes, for
// the rest of the program's life. "이전 찾을 내용 읽기" calls them back.
extern std::string PreviousFindText;
extern std::string PreviousReplaceText;

// The find-and-replace dialog "바꾸기". Created once at start and shown modally by the
// plain and the pattern command, which only preset CheckBox1; its check boxes keep
// their states from one showing to the next.
class TReplaceForm : public QDialog {
  Q_OBJECT

 public:
  explicit TReplaceForm(QWidget* parent = nullptr);

  // What the previews read while they run: Edit1, Edit2 and CheckBox2, as bytes.
  tamsor::ReplaceInputs Inputs() const;

  void FormShow();        // on every showing, before the user sees the dialog
  void CheckBox3Click();  // the user ticked or unticked the recall box
  void OKBtnClick();      // starts the plain or pattern run unless one is busy

  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QFrame* Bevel1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // find text or pattern
  QLineEdit* Edit2 = nullptr;  // replacement text
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QCheckBox* CheckBox1 = nullptr;  // "정규식 사용"
  QCheckBox* CheckBox2 = nullptr;  // "대/소문자 구분": ticked, letter case counts
  QCheckBox* CheckBox3 = nullptr;  // "이전 찾을 내용 읽기"

 protected:
  void showEvent(QShowEvent* event) override;
};
