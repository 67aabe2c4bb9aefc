#include "ui/file_list_view.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <optional>

#include "commit/clash_check.h"
#include "ui/command_guard.h"
#include "ui/design_colours.h"
#include "ui/engine_entry.h"
#include "ui/file_list_model.h"
#include "ui/list_cell_delegate.h"

namespace tamsor::ui {
namespace {

// What a key does in the list. The key alone decides; of the modifiers only the keypad
// flag counts, as it tells the keypad's minus and plus from the main keyboard's, which
// do nothing.
enum class ListKey { kNone, kDelete, kUp, kDown };

ListKey ListKeyOf(int key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  switch (key) {
    case Qt::Key_Delete:
      return ListKey::kDelete;
    case Qt::Key_W:
      return ListKey::kUp;
    case Qt::Key_S:
      return ListKey::kDown;
    case Qt::Key_Minus:
      return keypad ? ListKey::kUp : ListKey::kNone;
    case Qt::Key_Plus:
      return keypad ? ListKey::kDown : ListKey::kNone;
    default:
      return ListKey::kNone;
  }
}

// A menu caption as it reads in running text: the letter of its mnemonic no longer
// marked ("&&" is an ampersand of the caption).
QString WithoutMnemonic(const QString& caption) {
  QString text;
  text.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
      ++i;
    text += caption[i];
  }
  return text;
}

}  // namespace

FileListView::FileListView(QWidget* parent) : QTableView(parent) {
  cells_ = new ListCellDelegate(this);
  setItemDelegate(cells_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list for the command buttons instead of walking its cells.
  setTabKeyNavigation(false);
  setShowGrid(true);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setIconSize(QSize(16, 16));
  setContextMenuPolicy(Qt::CustomContextMenu);
  // Drops over the list go to the window, like drops anywhere else on it.
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setAcceptDrops(false);
  viewport()->setAcceptDrops(false);
  QHeaderView* rowsHeader = verticalHeader();
  rowsHeader->hide();
  rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = horizontalHeader();
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setSectionsClickable(true);
  connect(header, &QHeaderView::sectionClicked, this,
          [this](int column) { RunGuarded(window(), [this, column] { SortByColumn(column); }); });
}

void FileListView::ShowRows(FileListModel& model, tamsor::FileList& rows) {
  model_ = &model;
  rows_ = &rows;
  setModel(&model);
  // The hint of the empty list comes and goes with the first row, wherever it stood.
  for (const auto rowsChanged :
       {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(&model, rowsChanged, viewport(), [this] { viewport()->update(); });
  }
  connect(&model, &QAbstractItemModel::modelReset, viewport(), [this] { viewport()->update(); });
  for (int column = 0; column < FileListModel::kColumnCount; ++column) {
    horizontalHeader()->resizeSection(
        column, FileListModel::kColumnWidths[static_cast<std::size_t>(column)]);
  }
  ToneStatusColours();
}

std::array<int, 4> FileListView::ColumnWidths() const {
  std::array<int, 4> widths{};
  for (std::size_t column = 0; column < widths.size(); ++column)
    widths[column] = horizontalHeader()->sectionSize(static_cast<int>(column));
  return widths;
}

void FileListView::SetColumnWidths(const std::array<int, 4>& widths) {
  for (std::size_t column = 0; column < widths.size(); ++column)
    horizontalHeader()->resizeSection(static_cast<int>(column), widths[column]);
}

void FileListView::LeaveShortcutsTo(std::initializer_list<const QAction*> windowActions) {
  windowActions_.assign(windowActions);
}

void FileListView::ShowHintWhileEmpty(const QAction* addFiles) {
  addFilesAction_ = addFiles;
  viewport()->update();
}

void FileListView::ShowChanges(bool show) {
  cells_->SetShowChanges(show);
  viewport()->update();
}

bool FileListView::showsChanges() const {
  return cells_->showChanges();
}

QStringList FileListView::EmptyHint() const {
  if (addFilesAction_ == nullptr || model_ == nullptr || model_->rowCount() > 0)
    return {};
  // The command's caption, then its key as this desktop writes it.
  QString command = WithoutMnemonic(addFilesAction_->text());
  const QString key = addFilesAction_->shortcut().toString(QKeySequence::NativeText);
  if (!key.isEmpty())
    command += QStringLiteral(" (") + key + QLatin1Char(')');
  return {tr("파일이나 폴더를 여기에 끌어다 놓으세요"), command};
}

QRegion FileListView::visualRegionForSelection(const QItemSelection& selection) const {
  constexpr qsizetype kRangesMeasured = 256;
  if (selection.size() > kRangesMeasured)
    return QRegion(viewport()->rect());
  return QTableView::visualRegionForSelection(selection);
}

void FileListView::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  const QStringList hint = EmptyHint();
  if (hint.isEmpty())
    return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.drawText(viewport()->rect(), Qt::AlignCenter, hint.join(QLatin1Char('\n')));
}

void FileListView::FitToFont() {
  verticalHeader()->setDefaultSectionSize(std::max(18, fontMetrics().height() + 4));
  // Only ever widened: a column the user made wider stays as wide.
  const int status = FileListModel::kStatus;
  if (const int needs = StatusColumnNeeds(); columnWidth(status) < needs)
    setColumnWidth(status, needs);
}

int FileListView::StatusColumnNeeds() const {
  // Each status text as the style lays out a cell of it, beside the warning sign that a
  // marked row shows (the widest case: every status may carry it), plus the grid line.
  QStyleOptionViewItem cell;
  initViewItemOption(&cell);
  cell.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
  cell.decorationSize = iconSize();
  int widest = 0;
  for (const tamsor::RowStatus status : {tamsor::RowStatus::kReady, tamsor::RowStatus::kSuccess,
                                         tamsor::RowStatus::kFail, tamsor::RowStatus::kSkip}) {
    const std::string_view text = tamsor::StatusText(status);
    cell.text = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    widest = std::max(
        widest, style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), this).width());
  }
  const int grid = showGrid() ? 1 : 0;
  return std::max({FileListModel::kColumnWidths[FileListModel::kStatus], widest + grid,
                   horizontalHeader()->sectionSizeHint(FileListModel::kStatus)});
}

void FileListView::ToneStatusColours() {
  if (model_ == nullptr)
    return;
  // The rows' colours are drawn on the list's base colour.
  const QPalette& list = palette();
  const QColor base = list.color(QPalette::Base);
  model_->SetStatusColours(ToneFor(kReadyGreen, list, base), ToneFor(kFailRed, list, base),
                           ToneFor(kDesignBlue, list, base));
}

void FileListView::ActOnKey(int key, Qt::KeyboardModifiers modifiers) {
  switch (ListKeyOf(key, modifiers)) {
    case ListKey::kDelete:
      RemoveSelectedRows();
      break;
    case ListKey::kUp:
      MoveSelectedRow(Direction::kUp);
      break;
    case ListKey::kDown:
      MoveSelectedRow(Direction::kDown);
      break;
    case ListKey::kNone:
      break;
  }
}

bool FileListView::GoToRowWithReason(bool forward) {
  if (model_ == nullptr)
    return false;
  const QModelIndex current = currentIndex();
  std::optional<std::size_t> from;
  if (current.isValid())
    from = static_cast<std::size_t>(current.row());
  const std::optional<std::size_t> next = RunInEngine(
      [this, from, forward] { return tamsor::NextRowWithReason(*rows_, from, forward); });
  if (!next || static_cast<int>(*next) >= model_->rowCount())
    return false;
  const QModelIndex row =
      model_->index(static_cast<int>(*next), current.isValid() ? current.column() : 0);
  selectionModel()->setCurrentIndex(
      row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(row);
  return true;
}

QString FileListView::CurrentRowReason() const {
  const QModelIndex current = currentIndex();
  if (model_ == nullptr || !current.isValid())
    return {};
  // The status cell's own: its tooltip and what screen readers read as its description.
  return model_->data(model_->index(current.row(), FileListModel::kStatus), Qt::ToolTipRole)
      .toString();
}

void FileListView::SortByColumn(int column) {
  if (model_ == nullptr || column < 0 || column >= FileListModel::kColumnCount)
    return;
  listSort_.Click(column);
  for (int c = 0; c < FileListModel::kColumnCount; ++c)
    model_->SetHeaderImage(c, listSort_.HeaderImage(c));
  model_->ReorderRows(
      [this, column] { return tamsor::SortRows(*rows_, column, listSort_.direction); });
  FitToFont();  // the status caption may now carry the sort arrow
}

std::vector<std::size_t> FileListView::SelectedRows() const {
  std::vector<std::size_t> rows;
  const QItemSelectionModel* selection = selectionModel();
  if (selection == nullptr || model() == nullptr)
    return rows;
  // Read from the ranges: Qt's own list of selected rows looks through every range for
  // each row, which for a selection made by a pattern over a large list takes hours.
  // Only a range of some of the columns needs the row looked at as a whole.
  const int lastColumn = model()->columnCount() - 1;
  for (const QItemSelectionRange& range : selection->selection()) {
    if (!range.isValid())
      continue;
    const bool wholeRows = range.left() == 0 && range.right() == lastColumn;
    for (int row = range.top(); row <= range.bottom(); ++row) {
      if (wholeRows || selection->isRowSelected(row))
        rows.push_back(static_cast<std::size_t>(row));
    }
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

int FileListView::FirstSelectedRow() const {
  int first = -1;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (range.isValid() && (first < 0 || range.top() < first))
      first = range.top();
  }
  return first;
}

void FileListView::RemoveSelectedRows() {
  if (model_ == nullptr)
    return;
  std::vector<std::size_t> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (!range.isValid())
      continue;
    for (int row = range.top(); row <= range.bottom(); ++row)
      rows.push_back(static_cast<std::size_t>(row));
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

  QItemSelectionModel* selection = selectionModel();
  const int current = selection->currentIndex().row();
  const bool reset = model_->DeleteRowsAt(
      rows, [this](const std::vector<std::size_t>& some) { tamsor::DeleteRows(*rows_, some); });
  if (reset && current >= 0 &&
      !std::binary_search(rows.begin(), rows.end(), static_cast<std::size_t>(current))) {
    // A reset forgets the current row; it stays on its row when that row is kept.
    const auto removedAbove =
        std::lower_bound(rows.begin(), rows.end(), static_cast<std::size_t>(current)) -
        rows.begin();
    selection->setCurrentIndex(model_->index(current - static_cast<int>(removedAbove), 0),
                               QItemSelectionModel::NoUpdate);
  }
  emit rowsRemoved();
}

void FileListView::MoveSelectedRow(Direction direction) {
  if (model_ == nullptr)
    return;
  const bool up = direction == Direction::kUp;
  const int row = FirstSelectedRow();
  if (row < 0)
    return;
  const int upper = up ? row - 1 : row;
  const bool moved = model_->SwapNeighbours(upper, [this, row, up] {
    const auto at = static_cast<std::size_t>(row);
    up ? tamsor::MoveRowUp(*rows_, at) : tamsor::MoveRowDown(*rows_, at);
  });
  if (!moved)
    return;  // the first row up or the last row down: nothing moves, nothing scrolls

  // The moved row kept its selection and focus. The neighbour that took its place
  // counts as a new row: neither selected nor current, whatever it was before.
  QItemSelectionModel* selection = selectionModel();
  if (selection->currentIndex().row() == row)
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  selection->select(model_->index(row, 0),
                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  ScrollTowardsMiddle(up ? row - 1 : row + 1);
}

void FileListView::ScrollTowardsMiddle(int row) {
  // The row's top edge in the list's own coordinates (the header is above the rows)
  // against half the list's outer height; the view scrolls in whole rows and stops at
  // the ends, and never sideways.
  const int top = viewport()->y() + rowViewportPosition(row);
  const int distance = top - height() / 2;
  QScrollBar* bar = verticalScrollBar();
  if (verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
    bar->setValue(bar->value() + distance);
    return;
  }
  const int rowHeight = this->rowHeight(row);
  if (rowHeight > 0)
    bar->setValue(bar->value() + qRound(static_cast<double>(distance) / rowHeight));
}

bool FileListView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // A key of one of the window's commands is left to the window's shortcut.
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : windowActions_) {
      if (action->shortcut() == pressed) {
        event->ignore();
        return true;
      }
    }
  }
  return QTableView::event(event);
}

void FileListView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  RunGuarded(window(), [this, key, modifiers] { ActOnKey(key, modifiers); });
  // A key that moves rows is not also the view's type-to-find, which would carry the
  // selection off to a row whose name starts with that letter or sign.
  const ListKey action = ListKeyOf(key, modifiers);
  if (action == ListKey::kUp || action == ListKey::kDown) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void FileListView::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::PaletteChange)
    ToneStatusColours();
  // The empty list's hint is drawn, not set: it reads the new language at the next paint.
  if (event->type() == QEvent::LanguageChange)
    viewport()->update();
}

}  // namespace tamsor::ui
