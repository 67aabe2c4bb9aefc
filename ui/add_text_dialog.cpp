#include "ui/add_name_form.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/operation_runner.h"
#include "transforms/add_text.h"
#include "ui/design_pixels.h"
#include "ui/forms.h"
#include "ui/main_form.h"
#include "ui/text_codec.h"

std::string PreviousAddedText;

TAddNameForm::TAddNameForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Add FileName"));  // every command sets its own
  const tamsor::ui::DesignPixels px(*this);

  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Label1 = new QLabel(QStringLiteral("추가할  내용 :"), Bevel1);
  Edit1 = new QLineEdit(Bevel1);
  Edit1->setMinimumWidth(px(225));
  OKBtn = new QPushButton(QStringLiteral("확인"), Bevel1);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("취소"), Bevel1);
  CheckBox1 = new QCheckBox(QStringLiteral("이전 추가 내용 읽기"), Bevel1);
  for (QPushButton* button : {OKBtn, CancelBtn})
    button->setMinimumWidth(px(75));

  auto* grid = new QGridLayout(Bevel1);
  grid->setContentsMargins(px(25), px(25), px(39), px(10));
  grid->setVerticalSpacing(px(20));
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Edit1, 0, 1, 1, 4);
  grid->addWidget(CheckBox1, 1, 0, 1, 2, Qt::AlignBottom | Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  grid->addWidget(OKBtn, 1, 3);
  grid->addWidget(CancelBtn, 1, 4);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(8), px(8), px(8), px(8));
  layout->addWidget(Bevel1);
  setFixedSize(sizeHint().expandedTo(QSize(px(392), px(137))));

  setTabOrder(OKBtn, CancelBtn);
  setTabOrder(CancelBtn, Edit1);
  setTabOrder(Edit1, CheckBox1);

  // OK first runs its handler and then closes with OK, whatever the handler did.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
}

std::string TAddNameForm::AddedTextNow() const {
  return tamsor::ui::LocalBytes(Edit1->text());
}

void TAddNameForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
  tamsor::ui::CentreOnScreen(*this);
}

void TAddNameForm::FormShow() {
  shownOperation_ = MainForm->workspace().currentOperation;
  const std::string today = tamsor::TodayDateText();
  const bool isDate = shownOperation_ == tamsor::operation::kPreviewAddDate;
  if (CheckBox1->isChecked() && !isDate) {
    Edit1->setText(tamsor::ui::DisplayText(PreviousAddedText));
  } else {
    Edit1->clear();
  }
  if (isDate) {
    CheckBox1->hide();
    Edit1->setText(tamsor::ui::DisplayText(today));
  } else {
    CheckBox1->show();
  }
  // The dialog asks for one line: typing goes there, and Enter is OK.
  Edit1->setFocus();
  Edit1->selectAll();
}

void TAddNameForm::CheckBox1Click() {
  // Whatever was typed gives way, ticked or not.
  if (CheckBox1->isChecked()) {
    Edit1->setText(tamsor::ui::DisplayText(PreviousAddedText));
  } else {
    Edit1->clear();
  }
}

void TAddNameForm::OKBtnClick() {
  tamsor::Workspace& workspace = MainForm->workspace();
  if (workspace.runner.busy())
    return;
  workspace.currentOperation = shownOperation_;
  workspace.runner.Run();
  switch (shownOperation_) {
    case tamsor::operation::kPreviewAddHead:
      PreviousAddedText = AddedTextNow();
      MainForm->SetStatusText("[HEAD] Add FileName", false);
      break;
    case tamsor::operation::kPreviewAddTail:
      PreviousAddedText = AddedTextNow();
      MainForm->SetStatusText("Add FileName [TAIL]", false);
      break;
    case tamsor::operation::kPreviewAddDate:
      MainForm->SetStatusText("Add date today", false);
      break;
    default:
      break;
  }
}
