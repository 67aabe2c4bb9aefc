/*
 * Moves numbering options between the dialog's controls and workspace_.numbering. Each showing
 * copies the workspace's options into the controls, and OK reads the controls back into the
 * workspace and the saved settings, while Cancel writes nothing. Once FollowTyping() has been
 * given a LivePreview, edits are reported to it, and AskLive() answers with a request built from
 * the controls as they stand. The preview begins in showEvent() and ends in hideEvent(), so OK and
 * Cancel share one way out.
 */
#include "ui/numbering_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/workspace.h"
#include "operations/operation_table.h"
#include "ui/design_pixels.h"
#include "ui/dialog_buttons.h"
#include "ui/field_names.h"
#include "ui/settings.h"
#include "ui/text_codec.h"

namespace tamsor::ui {
namespace {

QSpinBox* NumberSpin(QWidget* parent, int lowest, int highest) {
  auto* spin = new QSpinBox(parent);
  // A QSpinBox starts with the range 0 to 99 and clamps setValue() to its range, so the bounds
  // must be in place before Show() fills in any options.
  spin->setRange(lowest, highest);
  spin->setAccelerated(true);
  return spin;
}

}  // namespace

NumberingDialog::NumberingDialog(tamsor::Workspace& workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace) {
  const DesignPixels px(*this);

  startLabel = new QLabel(this);
  startSpin = NumberSpin(this, -kLargestNumberingValue, kLargestNumberingValue);
  stepLabel = new QLabel(this);
  stepSpin = NumberSpin(this, -kLargestNumberingValue, kLargestNumberingValue);
  digitsLabel = new QLabel(this);
  // A spin box shows its special text only at its minimum, so kAutoDigits has to stay the lowest
  // value here; value() still returns kAutoDigits while "auto" is shown.
  digitsSpin = NumberSpin(this, tamsor::NumberingOptions::kAutoDigits, kMostNumberDigits);
  // The same word in every language, as the option is called wherever it is described.
  digitsSpin->setSpecialValueText(QStringLiteral("auto"));
  separatorLabel = new QLabel(this);
  separatorEdit = new QLineEdit(this);
  positionLabel = new QLabel(this);
  positionCombo = new QComboBox(this);
  positionCombo->addItems({QString(), QString()});  // in front, at the end; texts below
  positionCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // to each language's
  skipFoldersCheck = new QCheckBox(this);
  liveLine = LiveLine(this);

  auto* form = new QFormLayout;
  form->addRow(startLabel, startSpin);
  form->addRow(stepLabel, stepSpin);
  form->addRow(digitsLabel, digitsSpin);
  form->addRow(separatorLabel, separatorEdit);
  form->addRow(positionLabel, positionCombo);
  form->addRow(QString(), skipFoldersCheck);

  // Fills in okButton and cancelButton, so it has to come before RetranslateUi() and the
  // connections below, which use both.
  QDialogButtonBox* buttons = OkCancelButtons(this, px, okButton, cancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(16), px(16), px(16), px(12));
  layout->addLayout(form);
  layout->addWidget(liveLine);
  layout->addSpacing(px(8));
  layout->addWidget(buttons);
  setMinimumWidth(px(320));
  RetranslateUi();

  connect(okButton, &QPushButton::clicked, this, [this] {
    // Stored before accept() hides the dialog, so the workspace already holds the new options when
    // hideEvent() ends the preview.
    Keep();
    accept();
  });
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // Numbering follows the options of the last run from the start.
  workspace_.numbering = SavedNumberingOptions();
}

// With null, nothing is connected and showing or hiding leaves the preview out. Call it with a
// preview once only: a second call would connect the controls again and report each edit twice.
void NumberingDialog::FollowTyping(LivePreview* live) {
  live_ = live;
  if (live_ == nullptr)
    return;
  // Numbers are typed (or run up and down by their arrows): waited on, as text is.
  const auto typed = [this] { live_->InputsChanged(LivePreview::Change::kTyped); };
  const auto chosen = [this] { live_->InputsChanged(LivePreview::Change::kChosen); };
  for (QSpinBox* spin : {startSpin, stepSpin, digitsSpin})
    connect(spin, &QSpinBox::valueChanged, this, typed);
  connect(separatorEdit, &QLineEdit::textChanged, this, typed);
  connect(positionCombo, &QComboBox::currentIndexChanged, this, chosen);
  connect(skipFoldersCheck, &QCheckBox::toggled, this, chosen);
}

LiveAsk NumberingDialog::AskLive() const {
  LiveAsk ask;
  tamsor::LiveRequest request;
  request.code = tamsor::OperationCode::kPreviewNumbering;
  // Taken from the controls, because workspace_.numbering keeps the earlier options until OK.
  request.numbering = OptionsShown();
  ask.request = std::move(request);
  return ask;
}

// A spontaneous hide comes from the window system, for example on minimising; the dialog is still
// open then, so the preview goes on.
void NumberingDialog::hideEvent(QHideEvent* event) {
  // OK only keeps the options, Cancel not even those: the rows as they were.
  if (live_ != nullptr && !event->spontaneous())
    live_->End(false);
  QDialog::hideEvent(event);
}

void NumberingDialog::RetranslateUi() {
  setWindowTitle(tr("넘버링 설정"));
  startLabel->setText(tr("시작 번호 :"));
  stepLabel->setText(tr("증가 값 :"));
  digitsLabel->setText(tr("자릿수 :"));
  digitsSpin->setToolTip(tr("0: 필요한 만큼, auto: 가장 큰 번호에 맞춰 앞에 0을 채움"));
  separatorLabel->setText(tr("구분 문자 :"));
  positionLabel->setText(tr("위치 :"));
  positionCombo->setItemText(0, tr("이름 앞"));
  positionCombo->setItemText(1, tr("이름 뒤 (확장자 앞)"));
  skipFoldersCheck->setText(tr("폴더는 건너뛰기"));
  okButton->setText(tr("확인"));
  cancelButton->setText(tr("취소"));
  // The fields are named once the labels have their new texts, so that the names follow the
  // current language too.
  NameAfterLabel(*startSpin, *startLabel);
  NameAfterLabel(*stepSpin, *stepLabel);
  NameAfterLabel(*digitsSpin, *digitsLabel);
  NameAfterLabel(*separatorEdit, *separatorLabel);
  NameAfterLabel(*positionCombo, *positionLabel);
}

void NumberingDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    RetranslateUi();
  QDialog::changeEvent(event);
}

tamsor::NumberingOptions NumberingDialog::OptionsShown() const {
  tamsor::NumberingOptions options;
  options.start = startSpin->value();
  options.step = stepSpin->value();
  options.digits = digitsSpin->value();
  options.separator = LocalBytes(separatorEdit->text());
  // Index 1 is the entry before the extension; any other index, including -1 for no selection,
  // gives kFront.
  options.position = positionCombo->currentIndex() == 1 ? tamsor::NumberPosition::kBeforeExtension
                                                        : tamsor::NumberPosition::kFront;
  options.skipFolders = skipFoldersCheck->isChecked();
  return options;
}

void NumberingDialog::showEvent(QShowEvent* event) {
  // Refilled on each showing, which discards edits left by a Cancel. It precedes Begin() so that
  // the preview starts from the workspace's options.
  Show(workspace_.numbering);
  if (live_ != nullptr)
    live_->Begin(*this, *liveLine);
  QDialog::showEvent(event);
  CentreOnScreen(*this);
}

void NumberingDialog::Show(const tamsor::NumberingOptions& options) {
  startSpin->setValue(static_cast<int>(options.start));
  stepSpin->setValue(static_cast<int>(options.step));
  // setValue() clamps, so a digit count below kAutoDigits shows as "auto" and OptionsShown() then
  // returns kAutoDigits.
  digitsSpin->setValue(options.digits);
  separatorEdit->setText(DisplayText(options.separator));
  positionCombo->setCurrentIndex(options.position == tamsor::NumberPosition::kBeforeExtension ? 1
                                                                                              : 0);
  skipFoldersCheck->setChecked(options.skipFolders);
  startSpin->setFocus();
  // With the number selected, the first digit typed replaces it.
  startSpin->selectAll();
}

void NumberingDialog::Keep() {
  workspace_.numbering = OptionsShown();
  SaveNumberingOptions(workspace_.numbering);
}

}  // namespace tamsor::ui
