#pragma once

#include <QDialog>
#include <string>

#include "core/preview_inputs.h"
#include "ui/live_preview.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamsor {
class Workspace;
}

namespace tamsor::ui {

class StatusLine;

// The find-and-replace dialog "바꾸기". Made once at start and shown modally by the
// plain and the pattern command, which only preset the pattern box; its check boxes
// keep their states from one showing to the next. Its fields are what the plain and
// the pattern preview read while they run.
//
// While it is open the list follows what is typed (LivePreview), and the line under the
// fields says how many names change and how many rows would clash; a pattern that does
// not compile is marked instead.
class FindReplaceDialog : public QDialog, public tamsor::ReplaceInputSource, public LiveSource {
  Q_OBJECT

 public:
  FindReplaceDialog(tamsor::Workspace& workspace, StatusLine& statusLine,
                    QWidget* parent = nullptr);
  ~FindReplaceDialog() override;

  // tamsor::ReplaceInputSource: the find and replacement fields as bytes, the boxes and
  // where to replace.
  tamsor::ReplaceInputs ReplaceInputsNow() const override;

  // The find and replacement texts of the last run that OK started, as bytes, kept for
  // the rest of the program's life. "이전 찾을 내용 읽기" calls them back.
  const std::string& RememberedFindText() const { return rememberedFind_; }
  const std::string& RememberedReplaceText() const { return rememberedReplacement_; }
  void Remember(std::string find, std::string replacement);

  // From now on the list follows the dialog's inputs while it is open.
  void FollowTyping(LivePreview* live);
  // LiveSource: the plain or pattern replace as the fields stand.
  LiveAsk AskLive() const override;

  QFrame* frame = nullptr;
  QLabel* findLabel = nullptr;
  QLineEdit* findEdit = nullptr;  // find text or pattern
  QLabel* replaceLabel = nullptr;
  QLineEdit* replaceEdit = nullptr;      // replacement text
  QCheckBox* usePatternCheck = nullptr;  // "정규식 사용"
  QCheckBox* matchCaseCheck = nullptr;   // "대/소문자 구분": ticked, letter case counts
  QCheckBox* recallCheck = nullptr;      // "이전 찾을 내용 읽기"
  // "그룹 참조 사용": $1 and ${name} in the replacement stand for what the match holds.
  // Only a pattern has groups, so the box can be ticked only while "정규식 사용" is.
  QCheckBox* groupReferencesCheck = nullptr;
  QLabel* scopeLabel = nullptr;
  // "바꿀 곳:" the name and the extension, the name only or the extension only, in the
  // order of tamsor::ReplaceScope
  QComboBox* scopeCombo = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
  // What the list shows while the dialog is open: "1,234개 이름이 바뀜 · 겹침 3", or why
  // nothing is shown.
  QLabel* liveLine = nullptr;

 protected:
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Every text of the dialog in the language of the moment, and its size to fit them.
  void RetranslateUi();
  // Both fields from the remembered texts when the recall box is ticked, else empty.
  void FillFields();
  // OK: starts the plain or pattern run, as the pattern box says, unless one is busy;
  // true when it started.
  bool StartReplace();

  tamsor::Workspace& workspace_;
  StatusLine& statusLine_;
  std::string rememberedFind_;
  std::string rememberedReplacement_;
  LivePreview* live_ = nullptr;
};

}  // namespace tamsor::ui
