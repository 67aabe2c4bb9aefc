#include "ui/manual_rename_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>

#include "core/file_list.h"
#include "core/workspace.h"
#include "transforms/manual_name.h"
#include "ui/design_colours.h"
#include "ui/design_pixels.h"
#include "ui/field_names.h"
#include "ui/text_codec.h"

namespace tamsor::ui {
namespace {

QString CounterText(int handled, int selected) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "File count : %d / %d", handled, selected);
  return QString::fromLatin1(buffer);
}

}  // namespace

ManualRenameDialog::ManualRenameDialog(tamsor::Workspace& workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace) {
  const DesignPixels px(*this);

  frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);

  selectedFileGroup = new QGroupBox(frame);
  PaintCaptionBlue(*selectedFileGroup);
  currentNameLabel = new QLabel(selectedFileGroup);
  currentNameEdit = new QLineEdit(selectedFileGroup);
  currentNameEdit->setReadOnly(true);
  currentNameEdit->setMinimumWidth(px(305));
  counterBar = new QStatusBar(selectedFileGroup);
  counterBar->setSizeGripEnabled(false);
  counterLabel = new QLabel(counterBar);
  counterLabel->setMinimumWidth(px(50));
  counterBar->addWidget(counterLabel, 1);
  // Only the group's caption is blue; its contents keep the window-text colour, also
  // after the desktop's theme changes.
  for (QWidget* plain : std::initializer_list<QWidget*>{currentNameLabel, counterBar})
    KeepThemeTextColours(*plain, {QPalette::WindowText});
  QPalette menuBarColour = currentNameEdit->palette();
  menuBarColour.setColor(QPalette::Base, palette().color(QPalette::Button));
  currentNameEdit->setPalette(menuBarColour);

  // Drawn inside the group's frame, just above the counter text it belongs to.
  counterProgress = new QProgressBar(selectedFileGroup);
  counterProgress->setTextVisible(false);
  counterProgress->setFixedHeight(px(9));
  counterProgress->setRange(0, 0);
  counterProgress->setValue(0);  // no walk running

  newNameLabel = new QLabel(frame);
  newNameEdit = new QLineEdit(frame);
  okButton = new QPushButton(frame);
  okButton->setDefault(true);
  skipButton = new QPushButton(frame);
  stopButton = new QPushButton(frame);
  for (QPushButton* button : {okButton, skipButton, stopButton})
    button->setMinimumWidth(px(75));

  auto* groupLayout = new QVBoxLayout(selectedFileGroup);
  groupLayout->setContentsMargins(px(16), px(8), px(16), 0);
  groupLayout->addWidget(currentNameLabel);
  groupLayout->addWidget(currentNameEdit);
  groupLayout->addSpacing(px(8));
  groupLayout->addWidget(counterProgress);
  groupLayout->addWidget(counterBar);

  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(px(16), px(8), px(7), px(34));
  grid->setVerticalSpacing(px(8));
  grid->addWidget(selectedFileGroup, 0, 0, 1, 4);
  grid->setRowMinimumHeight(2, px(12));
  grid->addWidget(newNameLabel, 3, 0, Qt::AlignRight);
  grid->addWidget(newNameEdit, 3, 1, 1, 3);
  grid->setRowMinimumHeight(4, px(12));
  grid->addWidget(okButton, 5, 1);
  grid->addWidget(skipButton, 5, 2);
  grid->addWidget(stopButton, 5, 3);
  grid->setColumnMinimumWidth(0, px(100));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(8), px(8), px(8), px(8));
  layout->addWidget(frame);
  RetranslateUi();

  setTabOrder(okButton, stopButton);
  setTabOrder(stopButton, newNameEdit);
  setTabOrder(newNameEdit, skipButton);

  connect(okButton, &QPushButton::clicked, this, [this] {
    TakeTypedName();
    accept();
  });
  // Skip closes; the row stays as it is and the walk goes on.
  connect(skipButton, &QPushButton::clicked, this, &QDialog::close);
  connect(stopButton, &QPushButton::clicked, this, &ManualRenameDialog::StopWalk);
}

void ManualRenameDialog::RetranslateUi() {
  setWindowTitle(tr("수동 변경"));
  selectedFileGroup->setTitle(tr("선택된 파일"));
  currentNameLabel->setText(tr("실제 파일명"));
  newNameLabel->setText(tr("수동 변경 : "));
  okButton->setText(tr("확인"));
  skipButton->setText(tr("건너뛰기"));
  stopButton->setText(tr("취소"));
  NameAfterLabel(*currentNameEdit, *currentNameLabel);
  NameAfterLabel(*newNameEdit, *newNameLabel);
  counterProgress->setAccessibleName(tr("진행 상황"));
  FixSizeForCaptions(*this, 384, 250);
}

void ManualRenameDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    RetranslateUi();
  QDialog::changeEvent(event);
}

void ManualRenameDialog::Walk(const std::vector<std::size_t>& rows) {
  auto next = rows.begin();
  shownRow_ = next == rows.end() ? std::nullopt : std::optional(*next);
  counterProgress->setMinimum(0);
  counterProgress->setMaximum(static_cast<int>(rows.size()));
  while (shownRow_ && !stopped_) {
    exec();
    counterProgress->setValue(counterProgress->value() + 1);
    ++next;
    shownRow_ = next == rows.end() ? std::nullopt : std::optional(*next);
  }
  counterProgress->setValue(0);
  stopped_ = false;
}

void ManualRenameDialog::showEvent(QShowEvent* event) {
  FillForShownRow();
  QDialog::showEvent(event);
  CentreOnScreen(*this);
}

void ManualRenameDialog::FillForShownRow() {
  if (!shownRow_)
    return;  // shown outside a walk: nothing to fill in
  const tamsor::FileList::ConstRow row = std::as_const(workspace_.fileList).at(*shownRow_);
  currentNameEdit->setText(DisplayText(row.title()));
  // Every byte of the name comes back from the field, also those that are not text,
  // whether the name is confirmed as it is or edited in part.
  newNameEdit->setText(EditableText(row.newName()));
  newNameEdit->setFocus();  // the name is what the user came to type; Enter confirms it
  newNameEdit->selectAll();
  counterLabel->setText(CounterText(counterProgress->value(), counterProgress->maximum()));
}

void ManualRenameDialog::TakeTypedName() {
  if (!shownRow_)
    return;
  // Byte for byte: typed back to the title, the row keeps an earlier preview's result.
  if (tamsor::TakeManualName(workspace_.fileList.at(*shownRow_), EditedBytes(newNameEdit->text())))
    emit rowEdited();
}

void ManualRenameDialog::StopWalk() {
  stopped_ = true;
  reject();
}

void ManualRenameDialog::keyPressEvent(QKeyEvent* event) {
  // Escape is the stop button: it ends the walk. The close box only skips.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    stopButton->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace tamsor::ui
