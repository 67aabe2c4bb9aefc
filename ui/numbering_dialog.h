#pragma once

#include <QDialog>

#include "core/preview_inputs.h"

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
// numbers nothing itself.
class NumberingDialog : public QDialog {
  Q_OBJECT

 public:
  explicit NumberingDialog(tamsor::Workspace& workspace, QWidget* parent = nullptr);

  // The options as the controls stand.
  tamsor::NumberingOptions OptionsShown() const;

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

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Every text of the dialog in the language of the moment; each field is named after
  // its label for screen readers.
  void RetranslateUi();
  void Show(const tamsor::NumberingOptions& options);
  void Keep();

  tamsor::Workspace& workspace_;
};

}  // namespace tamsor::ui
