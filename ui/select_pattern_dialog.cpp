/*
 * Asks for wildcards or a pattern and hands the query to a callback that does the selecting. OK
 * runs TrySelect, which passes on what QueryNow builds: an empty answer closes the dialog, while
 * any other is kept in error_ and shown with the dialog still open. Editing the text, switching
 * the pattern box or showing the dialog again clears that error. RetranslateUi builds the error's
 * sentence from error_, so it follows a change of language as well.
 */
#include "ui/select_pattern_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "ui/design_pixels.h"
#include "ui/dialog_buttons.h"
#include "ui/field_names.h"
#include "ui/text_codec.h"

namespace tamsor::ui {

SelectPatternDialog::SelectPatternDialog(Select select, QWidget* parent)
    : QDialog(parent), select_(std::move(select)) {
  const DesignPixels px(*this);
  patternLabel = new QLabel(this);
  patternEdit = new QLineEdit(this);
  patternEdit->setMinimumWidth(px(240));
  patternEdit->setPlaceholderText(QStringLiteral("*.jpg;*.png"));
  usePatternCheck = new QCheckBox(this);
  matchCaseCheck = new QCheckBox(this);
  matchCaseCheck->setEnabled(false);  // wildcards take letters in either case
  addCheck = new QCheckBox(this);
  invertCheck = new QCheckBox(this);
  errorLabel = new QLabel(this);
  errorLabel->setWordWrap(true);
  errorLabel->setTextFormat(Qt::PlainText);  // the pattern's own text is quoted in it
  errorLabel->hide();

  QDialogButtonBox* buttons = OkCancelButtons(this, px, okButton, cancelButton);
  okButton->setEnabled(false);  // nothing to look for yet

  auto* form = new QFormLayout;
  form->addRow(patternLabel, patternEdit);
  form->addRow(QString(), errorLabel);
  for (QCheckBox* check : {usePatternCheck, matchCaseCheck, addCheck, invertCheck})
    form->addRow(QString(), check);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(16), px(16), px(16), px(12));
  layout->addLayout(form);
  layout->addSpacing(px(8));
  layout->addWidget(buttons);
  // Needs the labels, boxes and buttons to exist already, since it sets their texts without
  // checking the pointers.
  RetranslateUi();

  connect(patternEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    okButton->setEnabled(!text.isEmpty());
    error_.clear();
    errorLabel->hide();
  });
  // The same text is now read by other rules, so an error from the earlier reading no longer
  // applies.
  connect(usePatternCheck, &QCheckBox::toggled, this, [this](bool pattern) {
    matchCaseCheck->setEnabled(pattern);
    error_.clear();
    errorLabel->hide();
  });
  // Not tied to accept directly, because a pattern that fails must leave the dialog open.
  connect(okButton, &QPushButton::clicked, this, [this] { TrySelect(); });
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

tamsor::TitleQuery SelectPatternDialog::QueryNow() const {
  tamsor::TitleQuery query;
  query.text = LocalBytes(patternEdit->text());
  query.usePattern = usePatternCheck->isChecked();
  // The disabled box keeps its tick: with both boxes ticked and the pattern box then cleared,
  // matchCase is still false here.
  query.matchCase = query.usePattern && matchCaseCheck->isChecked();
  query.invert = invertCheck->isChecked();
  return query;
}

void SelectPatternDialog::TrySelect() {
  if (patternEdit->text().isEmpty())
    return;
  error_ = select_(QueryNow(), addCheck->isChecked());
  if (error_.empty()) {
    accept();
    return;
  }
  // error_ must be set by now, as the label's sentence is put together from it.
  RetranslateUi();
  errorLabel->show();
  patternEdit->setFocus();
}

void SelectPatternDialog::RetranslateUi() {
  setWindowTitle(tr("패턴으로 선택"));
  patternLabel->setText(tr("패턴 :"));
  usePatternCheck->setText(tr("정규식 사용"));
  matchCaseCheck->setText(tr("대/소문자 구분"));
  addCheck->setText(tr("선택에 더하기"));
  invertCheck->setText(tr("반대로"));
  // PCRE2's own words, as the pattern replacement's status text gives them.
  errorLabel->setText(tr("잘못된 패턴입니다: %1").arg(QString::fromStdString(error_)));
  okButton->setText(tr("확인"));
  cancelButton->setText(tr("취소"));
  NameAfterLabel(*patternEdit, *patternLabel);
}

void SelectPatternDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    RetranslateUi();
  QDialog::changeEvent(event);
}

void SelectPatternDialog::showEvent(QShowEvent* event) {
  // Each showing starts on the field, its text chosen, so that typing replaces it.
  error_.clear();
  // Text and ticks are left as they were, so the OK button's state still fits the field.
  errorLabel->hide();
  patternEdit->selectAll();
  patternEdit->setFocus();
  QDialog::showEvent(event);
  CentreOnScreen(*this);
}

}  // namespace tamsor::ui
