#include "ui/numbering_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/workspace.h"
#include "ui/design_pixels.h"
#include "ui/settings.h"
#include "ui/text_codec.h"

namespace tamsor::ui {
namespace {

QSpinBox* NumberSpin(QWidget* parent, int lowest, int highest) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(lowest, highest);
  spin->setAccelerated(true);
  return spin;
}

}  // namespace

NumberingDialog::NumberingDialog(tamsor::Workspace& workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace) {
  setWindowTitle(QStringLiteral("넘버링 설정"));
  const DesignPixels px(*this);

  startSpin = NumberSpin(this, -kLargestNumberingValue, kLargestNumberingValue);
  stepSpin = NumberSpin(this, -kLargestNumberingValue, kLargestNumberingValue);
  digitsSpin = NumberSpin(this, tamsor::NumberingOptions::kAutoDigits, kMostNumberDigits);
  digitsSpin->setSpecialValueText(QStringLiteral("auto"));
  digitsSpin->setToolTip(QStringLiteral("0: 필요한 만큼, auto: 가장 큰 번호에 맞춰 앞에 0을 채움"));
  separatorEdit = new QLineEdit(this);
  positionCombo = new QComboBox(this);
  positionCombo->addItem(QStringLiteral("이름 앞"));
  positionCombo->addItem(QStringLiteral("이름 뒤 (확장자 앞)"));
  skipFoldersCheck = new QCheckBox(QStringLiteral("폴더는 건너뛰기"), this);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("시작 번호 :"), startSpin);
  form->addRow(QStringLiteral("증가 값 :"), stepSpin);
  form->addRow(QStringLiteral("자릿수 :"), digitsSpin);
  form->addRow(QStringLiteral("구분 문자 :"), separatorEdit);
  form->addRow(QStringLiteral("위치 :"), positionCombo);
  form->addRow(QString(), skipFoldersCheck);

  okButton = new QPushButton(QStringLiteral("확인"), this);
  okButton->setDefault(true);
  cancelButton = new QPushButton(QStringLiteral("취소"), this);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(okButton, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancelButton, QDialogButtonBox::RejectRole);
  for (QPushButton* button : {okButton, cancelButton})
    button->setMinimumWidth(px(75));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(16), px(16), px(16), px(12));
  layout->addLayout(form);
  layout->addSpacing(px(8));
  layout->addWidget(buttons);
  setMinimumWidth(px(320));

  connect(okButton, &QPushButton::clicked, this, [this] {
    Keep();
    accept();
  });
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // Numbering follows the options of the last run from the start.
  workspace_.numbering = SavedNumberingOptions();
}

tamsor::NumberingOptions NumberingDialog::OptionsShown() const {
  tamsor::NumberingOptions options;
  options.start = startSpin->value();
  options.step = stepSpin->value();
  options.digits = digitsSpin->value();
  options.separator = LocalBytes(separatorEdit->text());
  options.position = positionCombo->currentIndex() == 1 ? tamsor::NumberPosition::kBeforeExtension
                                                        : tamsor::NumberPosition::kFront;
  options.skipFolders = skipFoldersCheck->isChecked();
  return options;
}

void NumberingDialog::showEvent(QShowEvent* event) {
  Show(workspace_.numbering);
  QDialog::showEvent(event);
  CentreOnScreen(*this);
}

void NumberingDialog::Show(const tamsor::NumberingOptions& options) {
  startSpin->setValue(static_cast<int>(options.start));
  stepSpin->setValue(static_cast<int>(options.step));
  digitsSpin->setValue(options.digits);
  separatorEdit->setText(DisplayText(options.separator));
  positionCombo->setCurrentIndex(options.position == tamsor::NumberPosition::kBeforeExtension ? 1
                                                                                              : 0);
  skipFoldersCheck->setChecked(options.skipFolders);
  startSpin->setFocus();
  startSpin->selectAll();
}

void NumberingDialog::Keep() {
  workspace_.numbering = OptionsShown();
  SaveNumberingOptions(workspace_.numbering);
}

}  // namespace tamsor::ui
