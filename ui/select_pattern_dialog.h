#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "transforms/title_match.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamsor::ui {

// "패턴으로 선택...": selects the rows whose title matches a list of wildcards
// ("*.jpg;*.png") or, with "정규식 사용", a pattern; "선택에 더하기" adds them to the
// selection instead of replacing it, "반대로" takes the rows that do not match. A
// pattern that does not compile is named with its reason under the field, and nothing
// changes until OK is pressed on one that does. The boxes keep their ticks for the run.
class SelectPatternDialog : public QDialog {
  Q_OBJECT

 public:
  // Selects what `query` finds, added to the selection with `add`; gives why the
  // pattern does not compile, or nothing when the rows were selected.
  using Select = std::function<std::string(const tamsor::TitleQuery& query, bool add)>;
  explicit SelectPatternDialog(Select select, QWidget* parent = nullptr);

  // What the fields ask for, the text as the names' bytes.
  tamsor::TitleQuery QueryNow() const;

  QLabel* patternLabel = nullptr;  // "패턴 :"
  QLineEdit* patternEdit = nullptr;
  QCheckBox* usePatternCheck = nullptr;  // "정규식 사용"
  QCheckBox* matchCaseCheck = nullptr;   // "대/소문자 구분", for a pattern only
  QCheckBox* addCheck = nullptr;         // "선택에 더하기"
  QCheckBox* invertCheck = nullptr;      // "반대로"
  QLabel* errorLabel = nullptr;          // why the pattern does not compile
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void RetranslateUi();
  // OK: selects, and closes unless the pattern does not compile.
  void TrySelect();

  Select select_;
  std::string error_;  // the last pattern's reason, shown until the text changes
};

}  // namespace tamsor::ui
