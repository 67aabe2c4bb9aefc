#include "ui/find_replace_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "core/operation_runner.h"
#include "core/workspace.h"
#include "operations/operation_table.h"
#include "transforms/regex_replace.h"
#include "ui/design_pixels.h"
#include "ui/field_names.h"
#include "ui/status_line.h"
#include "ui/text_codec.h"

namespace tamsor::ui {

FindReplaceDialog::FindReplaceDialog(tamsor::Workspace& workspace, StatusLine& statusLine,
                                     QWidget* parent)
    : QDialog(parent), workspace_(workspace), statusLine_(statusLine) {
  const DesignPixels px(*this);

  frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  okButton = new QPushButton(frame);
  okButton->setDefault(true);  // Enter in either field is OK; Esc is the dialog's Cancel
  cancelButton = new QPushButton(frame);
  findEdit = new QLineEdit(frame);
  replaceEdit = new QLineEdit(frame);
  findLabel = new QLabel(frame);
  findLabel->setBuddy(findEdit);
  replaceLabel = new QLabel(frame);
  replaceLabel->setBuddy(replaceEdit);
  usePatternCheck = new QCheckBox(frame);
  matchCaseCheck = new QCheckBox(frame);
  recallCheck = new QCheckBox(frame);
  groupReferencesCheck = new QCheckBox(frame);
  groupReferencesCheck->setEnabled(false);  // the pattern box starts unticked
  scopeLabel = new QLabel(frame);
  scopeCombo = new QComboBox(frame);
  // One item for each tamsor::ReplaceScope, in its order; the texts come with the language.
  scopeCombo->addItems({QString(), QString(), QString()});
  scopeCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // to each language's
  liveLine = LiveLine(frame);
  for (QLineEdit* edit : {findEdit, replaceEdit})
    edit->setMinimumWidth(px(217));
  for (QPushButton* button : {okButton, cancelButton})
    button->setMinimumWidth(px(75));

  // Labels and fields on top; the check boxes down the left, the group references under
  // the pattern box they belong to, with OK and Cancel beside the first two of them;
  // where to replace at the bottom.
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(px(46), px(24), px(48), px(8));
  grid->setHorizontalSpacing(px(16));
  grid->setVerticalSpacing(px(6));
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(findEdit, 0, 1, 1, 3);
  grid->addWidget(replaceLabel, 1, 0);
  grid->addWidget(replaceEdit, 1, 1, 1, 3);
  grid->setRowMinimumHeight(2, px(4));
  grid->addWidget(usePatternCheck, 3, 0, 1, 2);
  grid->addWidget(okButton, 3, 2, 2, 1, Qt::AlignTop);
  grid->addWidget(cancelButton, 3, 3, 2, 1, Qt::AlignTop);
  grid->addWidget(groupReferencesCheck, 4, 0, 1, 2);
  grid->addWidget(matchCaseCheck, 5, 0, 1, 4);
  grid->addWidget(recallCheck, 6, 0, 1, 4);
  auto* scopeRow = new QHBoxLayout;
  scopeRow->setSpacing(px(8));
  scopeRow->addWidget(scopeLabel);
  scopeRow->addWidget(scopeCombo);
  scopeRow->addStretch(1);
  grid->addLayout(scopeRow, 7, 0, 1, 4);
  grid->addWidget(liveLine, 8, 0, 1, 4);
  grid->setColumnMinimumWidth(1, px(32));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(8), px(8), px(7), px(10));
  layout->addWidget(frame);
  RetranslateUi();

  setTabOrder(okButton, cancelButton);
  setTabOrder(cancelButton, findEdit);
  setTabOrder(findEdit, replaceEdit);
  setTabOrder(replaceEdit, usePatternCheck);
  setTabOrder(usePatternCheck, groupReferencesCheck);
  setTabOrder(groupReferencesCheck, matchCaseCheck);
  setTabOrder(matchCaseCheck, recallCheck);
  setTabOrder(recallCheck, scopeCombo);

  // OK runs its handler and then closes the dialog, also when the handler started
  // nothing because an operation was busy.
  connect(okButton, &QPushButton::clicked, this, [this] {
    const bool started = StartReplace();
    if (live_ != nullptr)
      live_->End(started);
    accept();
  });
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(recallCheck, &QCheckBox::clicked, this, [this] { FillFields(); });
  // However the pattern box changes (by the user or by the command that opens the
  // dialog), the group references follow it; the box keeps its tick while disabled.
  connect(usePatternCheck, &QCheckBox::toggled, groupReferencesCheck, &QWidget::setEnabled);

  // From now on the previews read this dialog's fields.
  workspace_.replaceInputs = this;
}

FindReplaceDialog::~FindReplaceDialog() {
  if (workspace_.replaceInputs == this)
    workspace_.replaceInputs = &tamsor::NoPreviewInputs();
}

tamsor::ReplaceInputs FindReplaceDialog::ReplaceInputsNow() const {
  tamsor::ReplaceInputs inputs{LocalBytes(findEdit->text()), LocalBytes(replaceEdit->text()),
                               matchCaseCheck->isChecked()};
  // A tick left from the last pattern run means nothing to a plain one.
  inputs.groupReferences = usePatternCheck->isChecked() && groupReferencesCheck->isChecked();
  inputs.scope = static_cast<tamsor::ReplaceScope>(scopeCombo->currentIndex());
  return inputs;
}

void FindReplaceDialog::FollowTyping(LivePreview* live) {
  live_ = live;
  if (live_ == nullptr)
    return;
  const auto typed = [this] { live_->InputsChanged(LivePreview::Change::kTyped); };
  const auto chosen = [this] { live_->InputsChanged(LivePreview::Change::kChosen); };
  for (QLineEdit* edit : {findEdit, replaceEdit})
    connect(edit, &QLineEdit::textChanged, this, typed);
  for (QCheckBox* box : {usePatternCheck, matchCaseCheck, groupReferencesCheck})
    connect(box, &QCheckBox::toggled, this, chosen);
  connect(scopeCombo, &QComboBox::currentIndexChanged, this, chosen);
}

LiveAsk FindReplaceDialog::AskLive() const {
  LiveAsk ask;
  ask.replacementField = replaceEdit;
  tamsor::LiveRequest request;
  request.replace = ReplaceInputsNow();
  const bool usePattern = usePatternCheck->isChecked();
  request.code = usePattern ? tamsor::OperationCode::kPreviewRegexReplace
                            : tamsor::OperationCode::kPreviewReplace;
  if (usePattern && !request.replace.find.empty()) {
    // Compiled here as the preview compiles it: a few microseconds for what is typed.
    const tamsor::BytePattern pattern(request.replace.find, !request.replace.matchCase);
    if (!pattern.valid()) {
      ask.invalidField = findEdit;
      ask.reason = tr("패턴 오류: %1")
                       .arg(QString::fromUtf8(pattern.error().data(),
                                              static_cast<qsizetype>(pattern.error().size())));
      return ask;
    }
  }
  ask.request = std::move(request);
  return ask;
}

void FindReplaceDialog::hideEvent(QHideEvent* event) {
  // Cancel, Esc or the close box: the rows as they were; OK that started its
  // preview has ended the following already.
  if (live_ != nullptr && !event->spontaneous())
    live_->End(false);
  QDialog::hideEvent(event);
}

void FindReplaceDialog::Remember(std::string find, std::string replacement) {
  rememberedFind_ = std::move(find);
  rememberedReplacement_ = std::move(replacement);
}

void FindReplaceDialog::RetranslateUi() {
  setWindowTitle(tr("바꾸기"));
  findLabel->setText(tr("찾을 내용 :"));
  replaceLabel->setText(tr("바꿀 내용 :"));
  usePatternCheck->setText(tr("정규식 사용"));
  matchCaseCheck->setText(tr("대/소문자 구분"));
  recallCheck->setText(tr("이전 찾을 내용 읽기"));
  groupReferencesCheck->setText(tr("그룹 참조 사용 ($1, ${이름})"));
  scopeLabel->setText(tr("바꿀 곳:"));
  scopeCombo->setItemText(static_cast<int>(tamsor::ReplaceScope::kWhole), tr("이름과 확장자"));
  scopeCombo->setItemText(static_cast<int>(tamsor::ReplaceScope::kNameOnly), tr("이름만"));
  scopeCombo->setItemText(static_cast<int>(tamsor::ReplaceScope::kExtensionOnly), tr("확장자만"));
  okButton->setText(tr("확인"));
  cancelButton->setText(tr("취소"));
  NameAfterLabel(*findEdit, *findLabel);
  NameAfterLabel(*replaceEdit, *replaceLabel);
  NameAfterLabel(*scopeCombo, *scopeLabel);
  FixSizeForCaptions(*this, 400, 179);
}

void FindReplaceDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    RetranslateUi();
  QDialog::changeEvent(event);
}

void FindReplaceDialog::showEvent(QShowEvent* event) {
  // Every showing starts from the remembered texts or from nothing, never from what
  // was typed last time.
  FillFields();
  // Typing goes to the find text and replaces what it holds; Tab goes on to the
  // replacement, and Enter is OK.
  findEdit->setFocus();
  findEdit->selectAll();
  if (live_ != nullptr)
    live_->Begin(*this, *liveLine);
  QDialog::showEvent(event);
  CentreOnScreen(*this);
}

void FindReplaceDialog::FillFields() {
  if (recallCheck->isChecked()) {
    findEdit->setText(DisplayText(rememberedFind_));
    replaceEdit->setText(DisplayText(rememberedReplacement_));
  } else {
    findEdit->clear();
    replaceEdit->clear();
  }
}

bool FindReplaceDialog::StartReplace() {
  const bool usePattern = usePatternCheck->isChecked();
  // The run cannot begin before this handler has returned, so what follows still
  // comes first; the run itself reads the fields again when it starts.
  if (!workspace_.runner.TryRun({usePattern ? tamsor::OperationCode::kPreviewRegexReplace
                                            : tamsor::OperationCode::kPreviewReplace})) {
    return false;
  }
  Remember(LocalBytes(findEdit->text()), LocalBytes(replaceEdit->text()));
  statusLine_.SetStatusText(usePattern ? "Use RegEx Rename" : "Normal Rename", true);
  return true;
}

}  // namespace tamsor::ui
