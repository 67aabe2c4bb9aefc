#include "ui/change_case_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/operation_runner.h"
#include "core/workspace.h"
#include "operations/operation_table.h"
#include "ui/design_pixels.h"
#include "ui/dialog_buttons.h"
#include "ui/field_names.h"
#include "ui/settings.h"

namespace tamsor::ui {

ChangeCaseDialog::ChangeCaseDialog(tamsor::Workspace& workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace), kept_(SavedCaseOptions()) {
  const DesignPixels px(*this);

  // The four cases as one group: Tab reaches the chosen one, the arrow keys move the
  // choice.
  caseGroup = new QGroupBox(this);
  caseButtons_ = new QButtonGroup(this);
  auto* caseColumn = new QVBoxLayout(caseGroup);
  for (QRadioButton** radio : {&upperRadio, &lowerRadio, &titleRadio, &sentenceRadio}) {
    *radio = new QRadioButton(caseGroup);
    caseButtons_->addButton(*radio, caseButtons_->buttons().size());
    caseColumn->addWidget(*radio);
  }

  partLabel = new QLabel(this);
  partCombo = new QComboBox(this);
  // One item for each tamsor::CasePart, in its order; the texts come with the language.
  partCombo->addItems({QString(), QString(), QString()});
  partCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // to each language's
  removeAccentsCheck = new QCheckBox(this);
  liveLine = LiveLine(this);
  auto* form = new QFormLayout;
  form->addRow(partLabel, partCombo);
  form->addRow(QString(), removeAccentsCheck);

  QDialogButtonBox* buttons = OkCancelButtons(this, px, okButton, cancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(16), px(16), px(16), px(12));
  layout->addWidget(caseGroup);
  layout->addLayout(form);
  layout->addWidget(liveLine);
  layout->addSpacing(px(8));
  layout->addWidget(buttons);
  setMinimumWidth(px(320));
  RetranslateUi();
  Show(kept_);

  // OK closes the dialog also when an operation was busy and nothing started.
  connect(okButton, &QPushButton::clicked, this, [this] {
    const bool started = StartChangeCase();
    if (live_ != nullptr)
      live_->End(started);
    accept();
  });
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // From now on the case change reads this dialog's controls.
  workspace_.caseInputs = this;
}

ChangeCaseDialog::~ChangeCaseDialog() {
  if (workspace_.caseInputs == this)
    workspace_.caseInputs = &tamsor::NoPreviewInputs();
}

void ChangeCaseDialog::FollowTyping(LivePreview* live) {
  live_ = live;
  if (live_ == nullptr)
    return;
  // Every input here is a choice, shown as it is made.
  const auto chosen = [this] { live_->InputsChanged(LivePreview::Change::kChosen); };
  connect(caseButtons_, &QButtonGroup::idToggled, this, chosen);
  connect(partCombo, &QComboBox::currentIndexChanged, this, chosen);
  connect(removeAccentsCheck, &QCheckBox::toggled, this, chosen);
}

LiveAsk ChangeCaseDialog::AskLive() const {
  LiveAsk ask;
  tamsor::LiveRequest request;
  request.code = tamsor::OperationCode::kPreviewChangeCase;
  request.caseOptions = CaseOptionsNow();
  ask.request = std::move(request);
  return ask;
}

void ChangeCaseDialog::hideEvent(QHideEvent* event) {
  // Cancel, Esc or the close box: the rows as they were; OK that started its
  // preview has ended the following already.
  if (live_ != nullptr && !event->spontaneous())
    live_->End(false);
  QDialog::hideEvent(event);
}

tamsor::CaseOptions ChangeCaseDialog::CaseOptionsNow() const {
  tamsor::CaseOptions options;
  options.letterCase = static_cast<tamsor::LetterCase>(caseButtons_->checkedId());
  options.part = static_cast<tamsor::CasePart>(partCombo->currentIndex());
  options.removeAccents = removeAccentsCheck->isChecked();
  return options;
}

void ChangeCaseDialog::RetranslateUi() {
  setWindowTitle(tr("대소문자 변경"));
  upperRadio->setText(tr("모두 대문자"));
  lowerRadio->setText(tr("모두 소문자"));
  titleRadio->setText(tr("단어마다 첫 글자 대문자"));
  sentenceRadio->setText(tr("문장 첫 글자만 대문자"));
  partLabel->setText(tr("바꿀 곳:"));
  partCombo->setItemText(static_cast<int>(tamsor::CasePart::kName), tr("이름"));
  partCombo->setItemText(static_cast<int>(tamsor::CasePart::kExtension), tr("확장자"));
  partCombo->setItemText(static_cast<int>(tamsor::CasePart::kNameAndExtension),
                         tr("이름과 확장자"));
  removeAccentsCheck->setText(tr("악센트 없애기 (é → e)"));
  okButton->setText(tr("확인"));
  cancelButton->setText(tr("취소"));
  NameAfterLabel(*partCombo, *partLabel);
}

void ChangeCaseDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    RetranslateUi();
  QDialog::changeEvent(event);
}

void ChangeCaseDialog::showEvent(QShowEvent* event) {
  Show(kept_);
  if (live_ != nullptr)
    live_->Begin(*this, *liveLine);
  QDialog::showEvent(event);
  CentreOnScreen(*this);
}

void ChangeCaseDialog::Show(const tamsor::CaseOptions& options) {
  QAbstractButton* chosen = caseButtons_->button(static_cast<int>(options.letterCase));
  chosen->setChecked(true);
  partCombo->setCurrentIndex(static_cast<int>(options.part));
  removeAccentsCheck->setChecked(options.removeAccents);
  // The keyboard starts on the case chosen; Enter is OK.
  chosen->setFocus();
}

bool ChangeCaseDialog::StartChangeCase() {
  // The run cannot begin before this handler has returned; it reads the controls when
  // it starts, and they keep what OK was pressed on.
  if (!workspace_.runner.TryRun({tamsor::OperationCode::kPreviewChangeCase}))
    return false;
  kept_ = CaseOptionsNow();
  SaveCaseOptions(kept_);
  return true;
}

}  // namespace tamsor::ui
