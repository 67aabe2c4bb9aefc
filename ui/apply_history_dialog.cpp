/*
 * Lists past Applies in a table and lets one of them be chosen for taking back. ShowReading and
 * ShowEntries set reading_ and entries_, then FillTable rebuilds the rows and the state line from
 * those two. Row i of the table stands for entries_[i], which is how selectedEntry gets from a
 * selection to its entry. Refills and selection changes both lead to SelectionChanged, which
 * decides whether the take-back button is enabled.
 */
#include "ui/apply_history_dialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

#include "commit/journal_reader.h"
#include "ui/design_pixels.h"
#include "ui/text_codec.h"

namespace tamsor::ui {
namespace {

// Caps the count at the largest int, the type tr() takes for %n, so that a huge count cannot turn
// negative.
int CountForText(std::size_t count) {
  constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<int>::max());
  return static_cast<int>(std::min(count, kMost));
}

}  // namespace

ApplyHistoryDialog::ApplyHistoryDialog(QWidget* parent) : QDialog(parent) {
  const DesignPixels px(*this);
  auto* layout = new QVBoxLayout(this);
  stateLabel = new QLabel(this);
  layout->addWidget(stateLabel);
  table = new QTableWidget(0, kColumnCount, this);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(false);
  table->horizontalHeader()->setSectionResizeMode(kFolders, QHeaderView::Stretch);
  layout->addWidget(table, 1);
  takeBackButton = new QPushButton(this);
  takeBackButton->setDefault(true);
  closeButton = new QPushButton(this);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(takeBackButton, QDialogButtonBox::AcceptRole);
  buttons->addButton(closeButton, QDialogButtonBox::RejectRole);
  for (QPushButton* button : {takeBackButton, closeButton})
    button->setMinimumWidth(px(75));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(table, &QTableWidget::itemSelectionChanged, this, &ApplyHistoryDialog::SelectionChanged);
  // A double click accepts under the same condition as the button, so a row that cannot be taken
  // back does not close the dialog.
  connect(table, &QTableWidget::cellDoubleClicked, this, [this] {
    if (takeBackButton->isEnabled())
      accept();
  });
  resize(px(620), px(320));
  // Comes last because it writes to the table and buttons made above and, through FillTable, to
  // the state label.
  RetranslateUi();
}

void ApplyHistoryDialog::ShowReading() {
  reading_ = true;
  entries_.clear();
  FillTable();
}

void ApplyHistoryDialog::ShowEntries(std::vector<tamsor::ApplyHistoryEntry> entries) {
  reading_ = false;
  entries_ = std::move(entries);
  FillTable();
  // The newest that can be taken back is selected: Enter takes it back.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].canBeTakenBack()) {
      table->selectRow(static_cast<int>(i));
      break;
    }
  }
}

// The pointer leads into entries_, so it holds only until the next ShowReading or ShowEntries
// replaces the list.
const tamsor::ApplyHistoryEntry* ApplyHistoryDialog::selectedEntry() const {
  const QList<QTableWidgetItem*> selected = table->selectedItems();
  if (selected.isEmpty())
    return nullptr;
  const auto row = static_cast<std::size_t>(selected.front()->row());
  return row < entries_.size() ? &entries_[row] : nullptr;
}

void ApplyHistoryDialog::FillTable() {
  table->clearContents();
  table->setRowCount(static_cast<int>(entries_.size()));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const tamsor::ApplyHistoryEntry& entry = entries_[i];
    const int row = static_cast<int>(i);
    QString folders;
    QString items;
    QString state;
    // A damaged entry shows its problem in the folders column and leaves the item count blank.
    if (!entry.problem.empty()) {
      folders = DisplayText(entry.problem);
      state = tr("손상됨");
    } else {
      items = QString::number(entry.items);
      for (const std::string& folder : entry.folders)
        folders += (folders.isEmpty() ? QString() : QStringLiteral(", ")) + DisplayText(folder);
      // entry.folders may name fewer folders than folderCount: with 5 folders and 3 names, the
      // text ends with 2 more. The subtraction is unsigned, so folderCount must not be below the
      // number of names.
      if (const std::size_t more = entry.folderCount - entry.folders.size(); more > 0)
        folders += QLatin1Char(' ') + tr("외 %n개", nullptr, CountForText(more));
      // Taken back wins over ended; an entry that is neither shows as unfinished.
      state = entry.takenBack ? tr("예") : entry.ended ? tr("아니요") : tr("끝나지 않음");
    }
    const QString cells[kColumnCount] = {
        QString::fromStdString(entry.begun != 0 ? tamsor::ApplyTimeText(entry.begun) : ""), items,
        folders, state};
    for (int column = 0; column < kColumnCount; ++column) {
      auto* cell = new QTableWidgetItem(cells[column]);
      if (column == kFolders)
        cell->setToolTip(cells[column]);
      table->setItem(row, column, cell);
    }
  }
  table->resizeColumnToContents(kWhen);
  table->resizeColumnToContents(kItems);
  table->resizeColumnToContents(kTakenBack);
  // Tested first, because entries_ is empty during reading too and would otherwise be reported as
  // no history.
  if (reading_) {
    stateLabel->setText(tr("적용 기록을 읽는 중입니다..."));
  } else if (entries_.empty()) {
    stateLabel->setText(tr("남아 있는 적용 기록이 없습니다."));
  } else {
    stateLabel->setText(tr("되돌릴 적용을 고르십시오."));
  }
  // Sets the button for the refilled rows without relying on the table to signal a selection
  // change.
  SelectionChanged();
}

void ApplyHistoryDialog::SelectionChanged() {
  const tamsor::ApplyHistoryEntry* entry = selectedEntry();
  takeBackButton->setEnabled(entry != nullptr && entry->canBeTakenBack());
}

void ApplyHistoryDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    RetranslateUi();
  QDialog::changeEvent(event);
}

void ApplyHistoryDialog::RetranslateUi() {
  setWindowTitle(tr("적용 기록"));
  table->setHorizontalHeaderLabels({tr("시각"), tr("항목 수"), tr("폴더"), tr("되돌림")});
  takeBackButton->setText(tr("되돌리기"));
  closeButton->setText(tr("닫기"));
  FillTable();
}

}  // namespace tamsor::ui
