/*
 * Serves a table view straight from a list of rows it only refers to, and tells the view of
 * changes in as fine a form as still holds. shownRows_ is the count the view was last told;
 * comparing it with the list's real size decides between an exact notice (insertion, move,
 * removal, new layout) and a full reset. Methods that change rows take the change as a callback,
 * because it has to run between the notices Qt wants before and after it. A preview may lie over
 * the rows, and these methods drop it before the callback runs.
 */
#include "ui/file_list_model.h"

#include <QBrush>
#include <QColor>
#include <QPoint>
#include <limits>

#include "commit/clash_check.h"
#include "platform/code_page.h"
#include "ui/design_colours.h"
#include "ui/engine_entry.h"
#include "ui/icons.h"
#include "ui/list_cell_delegate.h"
#include "ui/row_notes.h"
#include "ui/text_codec.h"

namespace tamsor::ui {
namespace {

// Qt counts rows in int. A list longer than that shows only as many rows as an int can count,
// instead of wrapping round to a negative number.
int ClampedCount(std::size_t count) {
  constexpr std::size_t kMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
  return static_cast<int>(count < kMax ? count : kMax);
}

}  // namespace

// The rows, images and icons are held by reference and must outlive the model. Rows already in the
// list count as shown from the start, so no insertion is announced for them.
FileListModel::FileListModel(const FileList& rows, const IconList& images, const IconTable& icons,
                             QObject* parent)
    : QAbstractTableModel(parent),
      rows_(rows),
      images_(images),
      icons_(icons),
      shownRows_(ClampedCount(rows.size())),
      readyColour_(kReadyGreen),
      failColour_(kFailRed),
      successColour_(kDesignBlue),
      warningIcon_(WarningIcon()) {}

QString FileListModel::CellText(std::string_view bytes) {
  if (bytes.size() <= kMaxShownBytes)
    return DisplayText(bytes);
  std::size_t cut = 0;
  const CodePage codePage = DisplayCodePage();
  // Steps by whole characters so that the cut never splits one. With characters of 3 bytes it
  // stops after 1365 of them, at byte 4095, as the next would end at 4098. The field is longer
  // than the limit, so `cut` stays inside it; the loop relies on CharLength giving at least 1.
  for (;;) {
    const std::size_t next = cut + CharLength(bytes, cut, codePage);
    if (next > kMaxShownBytes)
      break;
    cut = next;
  }
  return DisplayText(bytes.substr(0, cut)) + QChar(0x2026);
}

void FileListModel::SetStatusColours(const QColor& ready, const QColor& fail,
                                     const QColor& success) {
  if (ready == readyColour_ && fail == failColour_ && success == successColour_)
    return;
  readyColour_ = ready;
  failColour_ = fail;
  successColour_ = success;
  // An empty list has no last row to name, so nothing is announced for it.
  if (shownRows_ > 0)
    emit dataChanged(index(0, 0), index(shownRows_ - 1, kColumnCount - 1), {Qt::ForegroundRole});
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a table have no children. Otherwise the answer is what
  // the view was told, even if a batch has already made the list longer.
  return parent.isValid() ? 0 : shownRows_;
}

int FileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

// Takes all three fields from one source, the row or the preview over it, so that they agree. The
// result only points at the text and the note: use it at once and do not keep it past a change of
// rows or preview.
FileListModel::Shown FileListModel::ShownOf(std::size_t index) const {
  const tamsor::FileList::ConstRow row = rows_[index];
  if (tentative_ == nullptr)
    return {row.newName(), row.status(), row.note().get()};
  const tamsor::RowStatus status = tentative_->Status(index);
  // Until the marks come, only a failed row's reason is known: the check keeps it.
  const RowNote* note = tentativeMarks_ != nullptr
                            ? tentativeMarks_->NoteOf(index, row.note()).get()
                            : (status == tamsor::RowStatus::kFail ? row.note().get() : nullptr);
  return {tentative_->NewName(index), status, note};
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  // The bound is the count the view was told, so the list must not become shorter than that while
  // the view can still ask for cells.
  if (!index.isValid() || index.row() >= shownRows_)
    return {};
  const tamsor::FileList::ConstRow row = rows_[static_cast<std::size_t>(index.row())];
  const Shown shown = ShownOf(static_cast<std::size_t>(index.row()));
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kTitle:
          return CellText(row.title());
        case kNewName:
          return CellText(shown.newName);
        case kStatus:
          return CellText(tamsor::StatusText(shown.status));
        case kPath:
          return CellText(row.path());
        default:
          return {};
      }
    case Qt::DecorationRole: {
      // A row that Apply would fail as the list stands now carries a warning sign;
      // its status and colour stay what the operation made them.
      if (index.column() == kStatus) {
        const bool marked = shown.note != nullptr && shown.status != tamsor::RowStatus::kFail;
        return marked ? warningIcon_ : QVariant();
      }
      // An index below zero or past the end of the images means a cell without an icon.
      const std::int32_t icon = row.iconIndex();
      if (index.column() != kTitle || icon < 0 || static_cast<std::size_t>(icon) >= images_.size())
        return {};
      return icons_.Icon(images_[static_cast<std::size_t>(icon)], row.title());
    }
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
      // Why the row failed, or why Apply would fail it, told where the status stands.
      if (index.column() != kStatus || shown.note == nullptr)
        return {};
      return RowNoteText(*shown.note);
    case kChangedPartRole: {
      if (index.column() != kNewName)
        return {};
      // Measured with the same code page and byte limit as CellText uses, so that the positions
      // fit the shortened text in the cell.
      const ChangedSpan span =
          ChangedPart(row.title(), shown.newName, DisplayCodePage(), kMaxShownBytes);
      if (span.empty())
        return {};
      return QPoint(static_cast<int>(span.begin), static_cast<int>(span.end));
    }
    case Qt::ForegroundRole:
      // The row's text colour follows its status; anything else keeps the view's own.
      switch (shown.status) {
        case tamsor::RowStatus::kReady:
          return QBrush(readyColour_);
        case tamsor::RowStatus::kFail:
          return QBrush(failColour_);
        case tamsor::RowStatus::kSuccess:
          return QBrush(successColour_);
        default:
          return {};
      }
    default:
      return {};
  }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
    return {};
  if (role == Qt::DisplayRole) {
    switch (section) {
      case kTitle:
        return tr("실제 파일명");
      case kNewName:
        return tr("변경될 파일명");
      case kStatus:
        return tr("상태");
      // Only kPath can get here, as the section's range was checked at the top.
      default:
        return tr("파일위치");
    }
  }
  if (role == Qt::DecorationRole) {
    const int image = headerImages_[static_cast<std::size_t>(section)];
    if (image < 0 || static_cast<std::size_t>(image) >= images_.size())
      return {};
    return icons_.Icon(images_[static_cast<std::size_t>(image)]);
  }
  return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Batches may nest: the depth counts them, and only the outermost EndBatch brings the rows in. The
// preview goes first, since it fits only a list of the size it was made for.
void FileListModel::BeginBatch() {
  DropTentative();
  ++batchDepth_;
}

void FileListModel::EndBatch() {
  // An EndBatch without its BeginBatch leaves the depth at zero and merely catches up.
  if (batchDepth_ > 0)
    --batchDepth_;
  if (batchDepth_ == 0)
    CatchUp();
}

// With 10 rows shown and 13 in the list, rows 10 to 12 are announced as inserted. That is right
// only for rows appended at the end; rows put in elsewhere have to go through ChangeRows. Equal
// counts announce nothing.
void FileListModel::CatchUp() {
  const int count = ClampedCount(rows_.size());
  if (count > shownRows_) {
    beginInsertRows(QModelIndex(), shownRows_, count - 1);
    shownRows_ = count;
    endInsertRows();
  } else if (count < shownRows_) {
    // Rows went missing behind the model's back: nothing it told the view still holds.
    beginResetModel();
    shownRows_ = count;
    endResetModel();
  }
}

void FileListModel::RefreshAll() {
  // dataChanged cannot express a new row count, so outside a batch an empty change is run just for
  // its reset. Inside a batch the lag is expected, and only the rows already shown are refreshed.
  if (batchDepth_ == 0 && ClampedCount(rows_.size()) != shownRows_) {
    ChangeRows([] {});
    return;
  }
  if (shownRows_ > 0) {
    emit dataChanged(index(0, 0), index(shownRows_ - 1, kColumnCount - 1));
  }
}

void FileListModel::ShowTentative(std::shared_ptr<const TentativeRows> rows,
                                  std::shared_ptr<const TentativeMarks> marks) {
  // The preview must be of this very list object, not of an equal one, and of its present size,
  // because ShownOf looks it up by row number.
  if (rows == nullptr || rows->size() != rows_.size() || &rows->listed() != &rows_) {
    DropTentative();  // not of these rows as they are
    return;
  }
  tentative_ = std::move(rows);
  tentativeMarks_ = std::move(marks);
  if (shownRows_ > 0)
    emit dataChanged(index(0, kNewName), index(shownRows_ - 1, kStatus));
}

void FileListModel::DropTentative() {
  if (tentative_ == nullptr)
    return;
  // Both pointers are cleared before the notice, as the view may answer it by asking for the cells
  // again.
  tentative_.reset();
  tentativeMarks_.reset();
  if (shownRows_ > 0)
    emit dataChanged(index(0, kNewName), index(shownRows_ - 1, kStatus));
}

// The route that fits any change, paid for with the view's selection and current row. The count is
// renewed before endResetModel, when the view starts to ask again; inside a batch this also shows
// the rows held back so far.
void FileListModel::ChangeRows(const std::function<void()>& change) {
  DropTentative();
  beginResetModel();
  RunInEngine(change);
  shownRows_ = ClampedCount(rows_.size());
  endResetModel();
}

void FileListModel::ReorderRows(const std::function<std::vector<std::uint32_t>()>& reorder) {
  if (batchDepth_ > 0 || ClampedCount(rows_.size()) != shownRows_) {
    // The view does not hold the list as it is: there is nothing to carry over.
    ChangeRows([&reorder] { reorder(); });
    return;
  }
  DropTentative();
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Read only after layoutAboutToBeChanged, since views may make persistent indexes in answer to
  // that signal in order to keep their place.
  const QModelIndexList before = persistentIndexList();
  const std::vector<std::uint32_t> order = RunInEngine(reorder);
  // Only the rows the view holds on to are looked up, through the inverse of `order`.
  std::vector<std::uint32_t> newRow(order.size());
  // `order` gives the old row for each new place; this turns it round. For {2, 0, 1}, newRow
  // becomes {1, 2, 0}: what was row 0 is now row 1.
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] < newRow.size())
      newRow[order[i]] = static_cast<std::uint32_t>(i);
  }
  QModelIndexList after;
  after.reserve(before.size());
  // `after` must match `before` entry by entry, so an index without a new place gets an invalid
  // one rather than being left out.
  for (const QModelIndex& old : before) {
    const auto row = static_cast<std::size_t>(old.row());
    after.append(row < newRow.size() ? index(static_cast<int>(newRow[row]), old.column())
                                     : QModelIndex());
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Qt names the target of a move as the row it lands in front of, counted before the move. To bring
// row 3 below row 4 the target is therefore 5; a target of 4 would leave it in place, and
// beginMoveRows refuses that.
bool FileListModel::SwapNeighbours(int upper, const std::function<void()>& swap) {
  if (batchDepth_ > 0 || upper < 0 || upper + 1 >= shownRows_)
    return false;
  DropTentative();
  // The upper row goes below the lower one; for the view that is one row moving.
  if (!beginMoveRows(QModelIndex(), upper, upper, QModelIndex(), upper + 2))
    return false;
  RunInEngine(swap);
  endMoveRows();
  return true;
}

bool FileListModel::DeleteRowsAt(
    const std::vector<std::size_t>& rows,
    const std::function<void(const std::vector<std::size_t>&)>& remove) {
  if (rows.empty())
    return false;
  DropTentative();
  // Runs of neighbouring rows, as [first, last] pairs.
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  // Rows 2, 3, 4 and 7 become the runs [2, 4] and [7, 7]. This needs the rows ascending and
  // without repeats.
  for (const std::size_t row : rows) {
    if (!runs.empty() && runs.back().second + 1 == row)
      runs.back().second = row;
    else
      runs.emplace_back(row, row);
  }
  // Each removal costs the list one pass and the view one update; past a few runs a
  // single pass and a reset cost less than telling the view run by run.
  constexpr std::size_t kMaxRemovals = 8;
  // Exact removals need a view that matches the list and rows that all exist. As the rows ascend,
  // testing the last one covers the others.
  if (runs.size() > kMaxRemovals || batchDepth_ > 0 || ClampedCount(rows_.size()) != shownRows_ ||
      rows.back() >= rows_.size()) {
    ChangeRows([&] { remove(rows); });
    return true;
  }
  std::vector<std::size_t> run;
  // From the last run back, so that the positions of the runs still to come stay true. Were 2 to 4
  // deleted first, the old row 7 would already be row 4.
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    run.clear();
    for (std::size_t row = it->first; row <= it->second; ++row)
      run.push_back(row);
    beginRemoveRows(QModelIndex(), static_cast<int>(it->first), static_cast<int>(it->second));
    RunInEngine([&remove, &run] { remove(run); });
    // Renewed before endRemoveRows, because the view may ask for the row count as soon as it hears
    // of the removal.
    shownRows_ = ClampedCount(rows_.size());
    endRemoveRows();
  }
  return false;
}

void FileListModel::RefreshHeader() {
  emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
  // The rows' notes are told in the language of the moment, too.
  if (shownRows_ > 0) {
    emit dataChanged(index(0, kStatus), index(shownRows_ - 1, kStatus),
                     {Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
  }
}

void FileListModel::SetHeaderImage(int column, int imageIndex) {
  if (column < 0 || column >= kColumnCount)
    return;
  // The image index is stored unchecked; headerData compares it with the images each time it is
  // asked for the icon.
  headerImages_[static_cast<std::size_t>(column)] = imageIndex;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

int FileListModel::HeaderImage(int column) const {
  // A column out of range gives the same answer as a column without an image.
  if (column < 0 || column >= kColumnCount)
    return -1;
  return headerImages_[static_cast<std::size_t>(column)];
}

}  // namespace tamsor::ui
