#include "ui/replace_form.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/operation_runner.h"
#include "ui/design_pixels.h"
#include "ui/forms.h"
#include "ui/main_form.h"
#include "ui/text_codec.h"

std::string PreviousFindText;
std::string PreviousReplaceText;

TReplaceForm::TReplaceForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("바꾸기"));
  const tamsor::ui::DesignPixels px(*this);

  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  OKBtn = new QPushButton(QStringLiteral("확인"), Bevel1);
  OKBtn->setDefault(true);  // Enter in either field is OK; Esc is the dialog's Cancel
  CancelBtn = new QPushButton(QStringLiteral("취소"), Bevel1);
  Edit1 = new QLineEdit(Bevel1);
  Edit2 = new QLineEdit(Bevel1);
  Label1 = new QLabel(QStringLiteral("찾을 내용 :"), Bevel1);
  Label1->setBuddy(Edit1);
  Label2 = new QLabel(QStringLiteral("바꿀 내용 :"), Bevel1);
  Label2->setBuddy(Edit2);
  CheckBox1 = new QCheckBox(QStringLiteral("정규식 사용"), Bevel1);
  CheckBox2 = new QCheckBox(QStringLiteral("대/소문자 구분"), Bevel1);
  CheckBox3 = new QCheckBox(QStringLiteral("이전 찾을 내용 읽기"), Bevel1);
  for (QLineEdit* edit : {Edit1, Edit2})
    edit->setMinimumWidth(px(217));
  for (QPushButton* button : {OKBtn, CancelBtn})
    button->setMinimumWidth(px(75));

  // Labels and fields on top; the three check boxes down the left, with OK and
  // Cancel beside the first two of them.
  auto* grid = new QGridLayout(Bevel1);
  grid->setContentsMargins(px(46), px(24), px(48), px(8));
  grid->setHorizontalSpacing(px(16));
  grid->setVerticalSpacing(px(6));
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Edit1, 0, 1, 1, 3);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(Edit2, 1, 1, 1, 3);
  grid->setRowMinimumHeight(2, px(4));
  grid->addWidget(CheckBox1, 3, 0, 1, 2);
  grid->addWidget(OKBtn, 3, 2, 2, 1, Qt::AlignTop);
  grid->addWidget(CancelBtn, 3, 3, 2, 1, Qt::AlignTop);
  grid->addWidget(CheckBox2, 4, 0, 1, 2);
  grid->addWidget(CheckBox3, 5, 0, 1, 4);
  grid->setColumnMinimumWidth(1, px(32));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(8), px(8), px(7), px(10));
  layout->addWidget(Bevel1);
  setFixedSize(sizeHint().expandedTo(QSize(px(400), px(179))));

  setTabOrder(OKBtn, CancelBtn);
  setTabOrder(CancelBtn, Edit1);
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, CheckBox1);
  setTabOrder(CheckBox1, CheckBox2);
  setTabOrder(CheckBox2, CheckBox3);

  // OK runs its handler and then closes the dialog, also when the handler started
  // nothing because an operation was busy.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(CheckBox3, &QCheckBox::clicked, this, [this] { CheckBox3Click(); });
}

tamsor::ReplaceInputs TReplaceForm::Inputs() const {
  return {tamsor::ui::LocalBytes(Edit1->text()), tamsor::ui::LocalBytes(Edit2->text()),
          CheckBox2->isChecked()};
}

void TReplaceForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
  tamsor::ui::CentreOnScreen(*this);
}

void TReplaceForm::FormShow() {
  // Every showing starts from the remembered texts or from nothing, never from what
  // was typed last time.
  CheckBox3Click();
  // Typing goes to the find text and replaces what it holds; Tab goes on to the
  // replacement, and Enter is OK.
  Edit1->setFocus();
  Edit1->selectAll();
}

void TReplaceForm::CheckBox3Click() {
  if (CheckBox3->isChecked()) {
    Edit1->setText(tamsor::ui::DisplayText(PreviousFindText));
    Edit2->setText(tamsor::ui::DisplayText(PreviousReplaceText));
  } else {
    Edit1->clear();
    Edit2->clear();
  }
}

void TReplaceForm::OKBtnClick() {
  tamsor::Workspace& workspace = MainForm->workspace();
  if (workspace.runner.busy())
    return;
  const bool useRegex = CheckBox1->isChecked();
  workspace.currentOperation =
      useRegex ? tamsor::operation::kPreviewRegexReplace : tamsor::operation::kPreviewReplace;
  // The run cannot begin before this handler has returned, so what follows still
  // comes first; the run itself reads the fields again when it starts.
  workspace.runner.Run();
  PreviousFindText = tamsor::ui::LocalBytes(Edit1->text());
  PreviousReplaceText = tamsor::ui::LocalBytes(Edit2->text());
  MainForm->SetStatusText(useRegex ? "Use RegEx Rename" : "Normal Rename", true);
}
