#pragma once

#include <QDialog>

#include "core/preview_inputs.h"

class QCheckBox;
class QComboBox;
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
// numbers nothing itself.
class NumberingDialog : public QDialog {
  Q_OBJECT

 public:
  explicit NumberingDialog(tamsor::Workspace& workspace, QWidget* parent = nullptr);

  // The options as the controls stand.
  tamsor::NumberingOptions OptionsShown() const;

  QSpinBox* startSpin = nullptr;
  QSpinBox* stepSpin = nullptr;
  QSpinBox* digitsSpin = nullptr;  // its lowest value reads "auto"
  QLineEdit* separatorEdit = nullptr;
  QComboBox* positionCombo = nullptr;     // in front, or at the end before the extension
  QCheckBox* skipFoldersCheck = nullptr;  // "폴더는 건너뛰기"
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Show(const tamsor::NumberingOptions& options);
  void Keep();

  tamsor::Workspace& workspace_;
};

}  // namespace tamsor::ui
