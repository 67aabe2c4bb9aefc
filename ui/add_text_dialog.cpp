#include "ui/add_text_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/workspace.h"
#include "operations/operation_table.h"
#include "transforms/add_text.h"
#include "ui/design_pixels.h"
#include "ui/field_names.h"
#include "ui/settings.h"
#include "ui/status_line.h"
#include "ui/text_codec.h"

namespace tamsor::ui {

AddTextDialog::AddTextDialog(tamsor::Workspace& workspace, StatusLine& statusLine, QWidget* parent)
    : QDialog(parent), workspace_(workspace), statusLine_(statusLine) {
  const DesignPixels px(*this);

  frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  addedTextLabel = new QLabel(frame);
  addedTextEdit = new QLineEdit(frame);
  addedTextEdit->setMinimumWidth(px(225));
  okButton = new QPushButton(frame);
  okButton->setDefault(true);
  cancelButton = new QPushButton(frame);
  recallCheck = new QCheckBox(frame);
  // One item for each tamsor::DateSource, in its order; the texts come with the language.
  dateSourceCombo = new QComboBox(frame);
  dateSourceCombo->addItems({QString(), QString(), QString()});
  dateSourceCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // to each language's
  dateSourceCombo->hide();
  liveLine = LiveLine(frame);
  // The date shows the source in the recall box's place and head and tail the other way
  // round; each keeps its room while hidden, so that the dialog, fitted to the texts of
  // the language, has one size for the head, tail and date commands.
  for (QWidget* sharing : std::initializer_list<QWidget*>{recallCheck, dateSourceCombo}) {
    QSizePolicy keepPlace = sharing->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    sharing->setSizePolicy(keepPlace);
  }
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
  grid->addWidget(liveLine, 2, 0, 1, 5);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(8), px(8), px(8), px(8));
  layout->addWidget(frame);
  RetranslateUi();

  setTabOrder(okButton, cancelButton);
  setTabOrder(cancelButton, addedTextEdit);
  setTabOrder(addedTextEdit, recallCheck);
  setTabOrder(recallCheck, dateSourceCombo);

  // OK first runs its handler and then closes with OK, whatever the handler did.
  connect(okButton, &QPushButton::clicked, this, [this] {
    const bool started = StartAddText();
    if (live_ != nullptr)
      live_->End(started);
    accept();
  });
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(recallCheck, &QCheckBox::clicked, this, [this] { FillField(); });
  connect(dateSourceCombo, &QComboBox::activated, this, [this] { DateSourceChosen(); });
  // However the source changes, the title follows it.
  connect(dateSourceCombo, &QComboBox::currentIndexChanged, this, [this] { ShowCaption(); });

  // The date's source and format of the last run.
  const DateChoice kept = SavedDateChoice();
  dateSourceCombo->setCurrentIndex(static_cast<int>(kept.source));
  itemDateFormat_ = kept.format;

  // From now on the previews read this dialog's field.
  workspace_.addedText = this;
}

AddTextDialog::~AddTextDialog() {
  if (workspace_.addedText == this)
    workspace_.addedText = &tamsor::NoPreviewInputs();
}

void AddTextDialog::FollowTyping(LivePreview* live) {
  live_ = live;
  if (live_ == nullptr)
    return;
  connect(addedTextEdit, &QLineEdit::textChanged, this,
          [this] { live_->InputsChanged(LivePreview::Change::kTyped); });
  connect(dateSourceCombo, &QComboBox::currentIndexChanged, this,
          [this] { live_->InputsChanged(LivePreview::Change::kChosen); });
}

LiveAsk AddTextDialog::AskLive() const {
  LiveAsk ask;
  // A date of each item's own is read from every item (and the photos by a process of
  // their own): it shows once OK has run.
  if (!command_ || DateSourceNow() != tamsor::DateSource::kToday)
    return ask;
  tamsor::LiveRequest request;
  request.code = *command_;
  request.addedText = AddedTextNow();
  ask.request = std::move(request);
  return ask;
}

void AddTextDialog::hideEvent(QHideEvent* event) {
  // Cancel, Esc or the close box: the rows as they were; OK that started its
  // preview has ended the following already.
  if (live_ != nullptr && !event->spontaneous())
    live_->End(false);
  QDialog::hideEvent(event);
}

std::string AddTextDialog::AddedTextNow() const {
  return LocalBytes(addedTextEdit->text());
}

tamsor::DateSource AddTextDialog::DateSourceNow() const {
  if (command_ != tamsor::OperationCode::kPreviewAddDate)
    return tamsor::DateSource::kToday;
  return static_cast<tamsor::DateSource>(dateSourceCombo->currentIndex());
}

void AddTextDialog::SetCommand(tamsor::OperationCode code) {
  command_ = code;
  ShowCaption();
}

void AddTextDialog::ShowCaption() {
  // The design's caption, until a command sets its own.
  const QString designCaption = QStringLiteral("Add FileName");
  if (!command_) {
    setWindowTitle(designCaption);
    return;
  }
  switch (*command_) {
    case tamsor::OperationCode::kPreviewAddHead:
      setWindowTitle(tr("말머리 추가"));
      break;
    case tamsor::OperationCode::kPreviewAddTail:
      setWindowTitle(tr("꼬리말 추가"));
      break;
    case tamsor::OperationCode::kPreviewAddDate:
      // The title names the date that will be added, as the chosen source says.
      switch (static_cast<tamsor::DateSource>(dateSourceCombo->currentIndex())) {
        case tamsor::DateSource::kModified:
          setWindowTitle(tr("수정한 날짜 추가"));
          break;
        case tamsor::DateSource::kPhoto:
          setWindowTitle(tr("촬영 날짜 추가"));
          break;
        default:
          setWindowTitle(tr("오늘 날짜 추가"));
          break;
      }
      break;
    default:
      setWindowTitle(designCaption);
      break;
  }
}

void AddTextDialog::RetranslateUi() {
  ShowCaption();
  addedTextLabel->setText(tr("추가할  내용 :"));
  okButton->setText(tr("확인"));
  cancelButton->setText(tr("취소"));
  recallCheck->setText(tr("이전 추가 내용 읽기"));
  dateSourceCombo->setItemText(static_cast<int>(tamsor::DateSource::kToday), tr("오늘 날짜"));
  dateSourceCombo->setItemText(static_cast<int>(tamsor::DateSource::kModified), tr("수정한 날짜"));
  dateSourceCombo->setItemText(static_cast<int>(tamsor::DateSource::kPhoto), tr("촬영 날짜"));
  // The list is read out by the source chosen, which names itself; what it is for is
  // said as for the command buttons.
  dateSourceCombo->setToolTip(tr("추가할 날짜를 어디에서 가져올지 고릅니다."));
  dateSourceCombo->setAccessibleDescription(dateSourceCombo->toolTip());
  NameAfterLabel(*addedTextEdit, *addedTextLabel);
  FixSizeForCaptions(*this, 392, 137);
}

void AddTextDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    RetranslateUi();
  QDialog::changeEvent(event);
}

void AddTextDialog::showEvent(QShowEvent* event) {
  PrepareShowing();
  if (live_ != nullptr)
    live_->Begin(*this, *liveLine);
  QDialog::showEvent(event);
  CentreOnScreen(*this);
}

void AddTextDialog::PrepareShowing() {
  const bool isDate = command_ == tamsor::OperationCode::kPreviewAddDate;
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

bool AddTextDialog::StartAddText() {
  if (!command_ || !workspace_.runner.TryRun({*command_}))
    return false;
  switch (*command_) {
    case tamsor::OperationCode::kPreviewAddHead:
      Remember(AddedTextNow());
      statusLine_.SetStatusText("[HEAD] Add FileName", false);
      break;
    case tamsor::OperationCode::kPreviewAddTail:
      Remember(AddedTextNow());
      statusLine_.SetStatusText("Add FileName [TAIL]", false);
      break;
    case tamsor::OperationCode::kPreviewAddDate:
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
  return true;
}

}  // namespace tamsor::ui
