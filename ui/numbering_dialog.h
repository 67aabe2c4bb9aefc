#pragma once

#include <QDialog>

#include "core/preview_inputs.h"
#include "ui/live_preview.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tamsor {
class Workspace;
}

namespace tamsor::ui {

// "넘버링 설정": how "넘버링 추가" numbers. Made once at start, when it puts the options
// kept from the last run into the workspace; each showing starts from the workspace's
// options, and OK puts the dialog's back there and keeps them for the next run. It
// numbers nothing itself; while it is open the list shows what "넘버링 추가" would make
// of the rows with the options shown (LivePreview), and gives them back at its close.
class NumberingDialog : public QDialog, public LiveSource {
  Q_OBJECT

 public:
  explicit NumberingDialog(tamsor::Workspace& workspace, QWidget* parent = nullptr);

  // The options as the controls stand.
  tamsor::NumberingOptions OptionsShown() const;

  // From now on the list follows the dialog's options while it is open.
  void FollowTyping(LivePreview* live);
  // LiveSource: the numbering with the options shown.
  LiveAsk AskLive() const override;

  QLabel* startLabel = nullptr;
  QSpinBox* startSpin = nullptr;
  QLabel* stepLabel = nullptr;
  QSpinBox* stepSpin = nullptr;
  QLabel* digitsLabel = nullptr;
  QSpinBox* digitsSpin = nullptr;  // its lowest value reads "auto"
  QLabel* separatorLabel = nullptr;
  QLineEdit* separatorEdit = nullptr;
  QLabel* positionLabel = nullptr;
  QComboBox* positionCombo = nullptr;     // in front, or at the end before the extension
  QCheckBox* skipFoldersCheck = nullptr;  // "폴더는 건너뛰기"
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
  QLabel* liveLine = nullptr;  // what the list shows while the dialog is open

 protected:
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Every text of the dialog in the language of the moment; each field is named after
  // its label for screen readers.
  void RetranslateUi();
  void Show(const tamsor::NumberingOptions& options);
  void Keep();

  tamsor::Workspace& workspace_;
  LivePreview* live_ = nullptr;
};

}  // namespace tamsor::ui
