#include "ui/manual_form.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/file_list.h"
#include "ui/design_colours.h"
#include "ui/design_pixels.h"
#include "ui/forms.h"
#include "ui/main_form.h"
#include "ui/text_codec.h"

std::optional<std::size_t> ManualRenameRow;
bool ManualRenameStopped = false;

namespace {

tamsor::FileEntry& ShownRow() {
  return MainForm->workspace().fileList.at(*ManualRenameRow);
}

QString CounterText(int handled, int selected) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "File count : %d / %d", handled, selected);
  return QString::fromLatin1(buffer);
}

}  // namespace

TManualForm::TManualForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("수동 변경"));
  const tamsor::ui::DesignPixels px(*this);

  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

  GroupBox1 = new QGroupBox(QStringLiteral("선택된 파일"), Bevel1);
  tamsor::ui::PaintCaptionBlue(*GroupBox1);
  Label2 = new QLabel(QStringLiteral("실제 파일명"), GroupBox1);
  Edit2 = new QLineEdit(GroupBox1);
  Edit2->setReadOnly(true);
  Edit2->setMinimumWidth(px(305));
  StatusBar1 = new QStatusBar(GroupBox1);
  StatusBar1->setSizeGripEnabled(false);
  StatusPanel = new QLabel(StatusBar1);
  StatusPanel->setMinimumWidth(px(50));
  StatusBar1->addWidget(StatusPanel, 1);
  // Only the group's caption is blue; its contents keep the window-text colour, also
  // after the desktop's theme changes.
  for (QWidget* plain : std::initializer_list<QWidget*>{Label2, StatusBar1})
    tamsor::ui::KeepThemeTextColours(*plain, {QPalette::WindowText});
  QPalette menuBarColour = Edit2->palette();
  menuBarColour.setColor(QPalette::Base, palette().color(QPalette::Button));
  Edit2->setPalette(menuBarColour);

  // Drawn inside the group's frame, just above the counter text it belongs to.
  ProgressBar1 = new QProgressBar(GroupBox1);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedHeight(px(9));
  ProgressBar1->setRange(0, 0);
  ProgressBar1->setValue(0);  // no walk running

  Label1 = new QLabel(QStringLiteral("수동 변경 : "), Bevel1);
  Edit1 = new QLineEdit(Bevel1);
  OKBtn = new QPushButton(QStringLiteral("확인"), Bevel1);
  OKBtn->setDefault(true);
  Button1 = new QPushButton(QStringLiteral("건너뛰기"), Bevel1);
  CancelBtn = new QPushButton(QStringLiteral("취소"), Bevel1);
  for (QPushButton* button : {OKBtn, Button1, CancelBtn})
    button->setMinimumWidth(px(75));

  auto* groupLayout = new QVBoxLayout(GroupBox1);
  groupLayout->setContentsMargins(px(16), px(8), px(16), 0);
  groupLayout->addWidget(Label2);
  groupLayout->addWidget(Edit2);
  groupLayout->addSpacing(px(8));
  groupLayout->addWidget(ProgressBar1);
  groupLayout->addWidget(StatusBar1);

  auto* grid = new QGridLayout(Bevel1);
  grid->setContentsMargins(px(16), px(8), px(7), px(34));
  grid->setVerticalSpacing(px(8));
  grid->addWidget(GroupBox1, 0, 0, 1, 4);
  grid->setRowMinimumHeight(2, px(12));
  grid->addWidget(Label1, 3, 0, Qt::AlignRight);
  grid->addWidget(Edit1, 3, 1, 1, 3);
  grid->setRowMinimumHeight(4, px(12));
  grid->addWidget(OKBtn, 5, 1);
  grid->addWidget(Button1, 5, 2);
  grid->addWidget(CancelBtn, 5, 3);
  grid->setColumnMinimumWidth(0, px(100));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(8), px(8), px(8), px(8));
  layout->addWidget(Bevel1);
  setFixedSize(sizeHint().expandedTo(QSize(px(384), px(250))));

  setTabOrder(OKBtn, CancelBtn);
  setTabOrder(CancelBtn, Edit1);
  setTabOrder(Edit1, Button1);

  connect(OKBtn, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });
  connect(Button1, &QPushButton::clicked, this, &TManualForm::Button1Click);
  connect(CancelBtn, &QPushButton::clicked, this, &TManualForm::CancelBtnClick);
}

void TManualForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
  tamsor::ui::CentreOnScreen(*this);
}

void TManualForm::FormShow() {
  if (!ManualRenameRow)
    return;  // shown outside a walk: nothing to fill in
  const tamsor::FileEntry& row = ShownRow();
  Edit2->setText(tamsor::ui::DisplayText(row.title));
  // Every byte of the name comes back from the field, also those that are not text,
  // whether the name is confirmed as it is or edited in part.
  Edit1->setText(tamsor::ui::EditableText(row.newName));
  Edit1->setFocus();  // the name is what the user came to type; Enter confirms it
  Edit1->selectAll();
  StatusPanel->setText(CounterText(ProgressBar1->value(), ProgressBar1->maximum()));
}

void TManualForm::OKBtnClick() {
  if (!ManualRenameRow)
    return;
  tamsor::FileEntry& row = ShownRow();
  const std::string name = tamsor::ui::EditedBytes(Edit1->text());
  if (name == row.title)
    return;  // byte for byte; an earlier preview's result stays
  row.newName = name;
  row.status = tamsor::kStatusReady;
  MainForm->RowsEdited();
}

void TManualForm::Button1Click() {
  close();
}

void TManualForm::CancelBtnClick() {
  ManualRenameStopped = true;
  reject();
}

void TManualForm::keyPressEvent(QKeyEvent* event) {
  // Escape is the cancel button: it stops the walk. The close box only skips.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    CancelBtn->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void RunManualRenameWalk() {
  // The dialog is modal, so the selection stays as it is for the whole walk.
  std::vector<std::size_t> selected;
  if (const QItemSelectionModel* selection = MainForm->ListView1->selectionModel()) {
    for (const QModelIndex& index : selection->selectedRows()) {
      selected.push_back(static_cast<std::size_t>(index.row()));
    }
  }
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());

  QProgressBar* counter = ManualForm->ProgressBar1;
  auto next = selected.begin();
  ManualRenameRow = next == selected.end() ? std::nullopt : std::optional(*next);
  counter->setMinimum(0);
  counter->setMaximum(static_cast<int>(selected.size()));
  while (ManualRenameRow && !ManualRenameStopped) {
    ManualForm->exec();
    counter->setValue(counter->value() + 1);
    ++next;
    ManualRenameRow = next == selected.end() ? std::nullopt : std::optional(*next);
  }
  counter->setValue(0);
  ManualRenameStopped = false;
}
