#pragma once

#include <QDialog>

#include "core/preview_inputs.h"
#include "ui/live_preview.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tamsor {
class Workspace;
}

namespace tamsor::ui {

// "대소문자 변경": the letter case that the case change gives the new names, the part of
// each name it works on, and whether it removes accents. Made once at start with the
// options kept from the last run; each showing starts from the options of the last run
// started with OK, so that Cancel leaves nothing behind. OK starts the case change,
// which reads the dialog's controls while it runs, and keeps the options for the next
// run. While it is open the list follows the options chosen (LivePreview).
class ChangeCaseDialog : public QDialog, public tamsor::CaseInputSource, public LiveSource {
  Q_OBJECT

 public:
  explicit ChangeCaseDialog(tamsor::Workspace& workspace, QWidget* parent = nullptr);
  ~ChangeCaseDialog() override;

  // tamsor::CaseInputSource: the options as the controls stand.
  tamsor::CaseOptions CaseOptionsNow() const override;

  // The options of the last run started with OK (or of the last program run), which
  // every showing starts from.
  const tamsor::CaseOptions& KeptOptions() const { return kept_; }

  // From now on the list follows the dialog's options while it is open.
  void FollowTyping(LivePreview* live);
  // LiveSource: the case change with the options chosen.
  LiveAsk AskLive() const override;

  QGroupBox* caseGroup = nullptr;
  // In the order of tamsor::LetterCase: "모두 대문자", "모두 소문자",
  // "단어마다 첫 글자 대문자", "문장 첫 글자만 대문자".
  QRadioButton* upperRadio = nullptr;
  QRadioButton* lowerRadio = nullptr;
  QRadioButton* titleRadio = nullptr;
  QRadioButton* sentenceRadio = nullptr;
  QLabel* partLabel = nullptr;
  // "이름", "확장자", "이름과 확장자", in the order of tamsor::CasePart
  QComboBox* partCombo = nullptr;
  QCheckBox* removeAccentsCheck = nullptr;  // "악센트 없애기 (é → e)"
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
  QLabel* liveLine = nullptr;  // what the list shows while the dialog is open

 protected:
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Every text of the dialog in the language of the moment.
  void RetranslateUi();
  void Show(const tamsor::CaseOptions& options);
  // OK: starts the case change unless an operation is busy, and keeps the options; true
  // when it started.
  bool StartChangeCase();

  tamsor::Workspace& workspace_;
  QButtonGroup* caseButtons_ = nullptr;  // its ids are the tamsor::LetterCase values
  tamsor::CaseOptions kept_;
  LivePreview* live_ = nullptr;
};

}  // namespace tamsor::ui
