#include "ui/add_text_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/workspace.h"
#include "transforms/add_text.h"
#include "ui/design_pixels.h"
#include "ui/saved_choices.h"
#include "ui/status_line.h"
#include "ui/text_codec.h"

namespace tamsor::ui {

AddTextDialog::AddTextDialog(tamsor::Workspace& workspace, StatusLine& statusLine, QWidget* parent)
    : QDialog(parent), workspace_(workspace), statusLine_(statusLine) {
  setWindowTitle(QStringLiteral("Add FileName"));  // every command sets its own
  const DesignPixels px(*this);

  frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  addedTextLabel = new QLabel(QStringLiteral("추가할  내용 :"), frame);
  addedTextEdit = new QLineEdit(frame);
  addedTextEdit->setMinimumWidth(px(225));
  okButton = new QPushButton(QStringLiteral("확인"), frame);
  okButton->setDefault(true);
  cancelButton = new QPushButton(QStringLiteral("취소"), frame);
  recallCheck = new QCheckBox(QStringLiteral("이전 추가 내용 읽기"), frame);
  dateSourceCombo = new QComboBox(frame);
  dateSourceCombo->addItems(
      {QStringLiteral("오늘 날짜"), QStringLiteral("수정한 날짜"), QStringLiteral("촬영 날짜")});
  dateSourceCombo->hide();
  for (QPushButton* button : {okButton, cancelButton})
    button->setMinimumWidth(px(75));

  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(px(25), px(25), px(39), px(10));
  grid->setVerticalSpacing(px(20));
  grid->addWidget(addedTextLabel, 0, 0);
  grid->addWidget(addedTextEdit, 0, 1, 1, 4);
  grid->addWidget(recallCheck, 1, 0, 1, 2, Qt::AlignBottom | Qt::AlignLeft);
  grid->addWidget(dateSourceCombo, 1, 0, 1, 2, Qt::AlignBottom | Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  grid->addWidget(okButton, 1, 3);
  grid->addWidget(cancelButton, 1, 4);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(8), px(8), px(8), px(8));
  layout->addWidget(frame);
  setFixedSize(sizeHint().expandedTo(QSize(px(392), px(137))));

  setTabOrder(okButton, cancelButton);
  setTabOrder(cancelButton, addedTextEdit);
  setTabOrder(addedTextEdit, recallCheck);
  setTabOrder(recallCheck, dateSourceCombo);

  // OK first runs its handler and then closes with OK, whatever the handler did.
  connect(okButton, &QPushButton::clicked, this, [this] {
    StartAddText();
    accept();
  });
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(recallCheck, &QCheckBox::clicked, this, [this] { FillField(); });
  connect(dateSourceCombo, &QComboBox::activated, this, [this] { DateSourceChosen(); });

  // The date's source and format of the last run.
  const DateChoice kept = LoadDateChoice();
  dateSourceCombo->setCurrentIndex(static_cast<int>(kept.source));
  itemDateFormat_ = kept.format;

  // From now on the previews read this dialog's field.
  workspace_.addedText = this;
}

AddTextDialog::~AddTextDialog() {
  if (workspace_.addedText == this)
    workspace_.addedText = &tamsor::NoPreviewInputs();
}

std::string AddTextDialog::AddedTextNow() const {
  return LocalBytes(addedTextEdit->text());
}

tamsor::DateSource AddTextDialog::DateSourceNow() const {
  if (shownOperation_ != tamsor::operation::kPreviewAddDate)
    return tamsor::DateSource::kToday;
  return static_cast<tamsor::DateSource>(dateSourceCombo->currentIndex());
}

void AddTextDialog::showEvent(QShowEvent* event) {
  PrepareShowing();
  QDialog::showEvent(event);
  CentreOnScreen(*this);
}

void AddTextDialog::PrepareShowing() {
  shownOperation_ = workspace_.currentOperation;
  const bool isDate = shownOperation_ == tamsor::operation::kPreviewAddDate;
  if (recallCheck->isChecked() && !isDate) {
    addedTextEdit->setText(DisplayText(remembered_));
  } else {
    addedTextEdit->clear();
  }
  if (isDate) {
    recallCheck->hide();
    dateSourceCombo->show();
    FillDateField();
  } else {
    dateSourceCombo->hide();
    recallCheck->show();
  }
  // The dialog asks for one line: typing goes there, and Enter is OK.
  addedTextEdit->setFocus();
  addedTextEdit->selectAll();
}

void AddTextDialog::FillField() {
  // Whatever was typed gives way, ticked or not.
  if (recallCheck->isChecked()) {
    addedTextEdit->setText(DisplayText(remembered_));
  } else {
    addedTextEdit->clear();
  }
}

void AddTextDialog::FillDateField() {
  fieldSource_ = DateSourceNow();
  if (fieldSource_ == tamsor::DateSource::kToday) {
    addedTextEdit->setText(DisplayText(tamsor::TodayDateText()));
  } else {
    addedTextEdit->setText(itemDateFormat_);
  }
}

void AddTextDialog::DateSourceChosen() {
  const bool wasToday = fieldSource_ == tamsor::DateSource::kToday;
  if (!wasToday)
    itemDateFormat_ = addedTextEdit->text();
  if (wasToday != (DateSourceNow() == tamsor::DateSource::kToday)) {
    FillDateField();
  } else {
    fieldSource_ = DateSourceNow();
  }
}

void AddTextDialog::StartAddText() {
  if (workspace_.runner.busy())
    return;
  workspace_.currentOperation = shownOperation_;
  workspace_.runner.Run();
  switch (shownOperation_) {
    case tamsor::operation::kPreviewAddHead:
      Remember(AddedTextNow());
      statusLine_.SetStatusText("[HEAD] Add FileName", false);
      break;
    case tamsor::operation::kPreviewAddTail:
      Remember(AddedTextNow());
      statusLine_.SetStatusText("Add FileName [TAIL]", false);
      break;
    case tamsor::operation::kPreviewAddDate:
      // A date of each item's own says how it went once the dates are read.
      if (DateSourceNow() == tamsor::DateSource::kToday) {
        statusLine_.SetStatusText("Add date today", false);
      } else {
        itemDateFormat_ = addedTextEdit->text();
      }
      SaveDateChoice({DateSourceNow(), itemDateFormat_});
      break;
    default:
      break;
  }
}

}  // namespace tamsor::ui
