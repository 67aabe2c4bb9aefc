#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/file_list.h"
#include "core/tentative_rows.h"

namespace tamsor::ui {

class IconTable;

// The main window's file list as its view sees it: one row per entry, the four columns.
// It keeps no copy of the rows: each cell is decoded from the row's bytes when the
// view asks for it, so a list of a million rows costs the rows and nothing per row here.
// The changes of the rows that it runs are the engine's, and it enters the engine for
// them (RunInEngine).
class FileListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kTitle = 0, kNewName = 1, kStatus = 2, kPath = 3, kColumnCount = 4 };
  static constexpr std::array<int, kColumnCount> kColumnWidths = {250, 250, 70, 500};
  // The new-name column's part that differs from the title, as a QPoint(begin, end) of
  // positions in its text (ChangedPart); nothing where no text was put in.
  static constexpr int kChangedPartRole = Qt::UserRole + 1;

  FileListModel(const FileList& rows, const IconList& images, const IconTable& icons,
                QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Rows appended to the list between these two calls stay out of the view and then
  // come in together, in one insertion at the end.
  void BeginBatch();
  void EndBatch();

  // Fields of any rows changed; the view draws every row again.
  void RefreshAll();
  // The language changed: the header's captions and the rows' notes are asked for again.
  void RefreshHeader();

  // While a preview's dialog is open: each row shows the new name and status that the
  // preview would give it, and with `marks` the check's marks of them (none while they
  // are still being made: only failed rows then tell their reason), the rows themselves
  // left as they are. Anything that changes the rows drops them first.
  void ShowTentative(std::shared_ptr<const TentativeRows> rows,
                     std::shared_ptr<const TentativeMarks> marks);
  // The rows as they are, again.
  void DropTentative();
  bool showsTentative() const { return tentative_ != nullptr; }

  // Runs `change`, which may add, remove or reorder rows anywhere, and shows the result.
  void ChangeRows(const std::function<void()>& change);

  // Runs `reorder`, which rearranges the rows without adding or removing any and gives
  // back the old position of the row now at each place. The view hears of one layout
  // change, and its selection and current row stay on their rows.
  void ReorderRows(const std::function<std::vector<std::uint32_t>()>& reorder);

  // Runs `swap`, which makes the rows at `upper` and `upper + 1` trade places, as one
  // move of the view's row: selection and current row stay on their rows. False, and
  // `swap` is not run, when the two rows are not both in the list.
  bool SwapNeighbours(int upper, const std::function<void()>& swap);

  // Runs `remove` to delete the given rows (ascending, no repeats): once per run of
  // neighbouring rows, from the last run back, each as one removal the view hears of;
  // or, when the rows lie in many runs, once with all of them and a single reset.
  // True when it was a reset (the view's current row and selection are then gone).
  bool DeleteRowsAt(const std::vector<std::size_t>& rows,
                    const std::function<void(const std::vector<std::size_t>&)>& remove);

  // The text colours of rows that are ready, failed and renamed. The design's green, red
  // and blue until the window tones them for its palette.
  void SetStatusColours(const QColor& ready, const QColor& fail, const QColor& success);

  // A cell's text is decoded from at most this many bytes of its field, cut at a
  // character's end and followed by "…": the view asks for the text of every visible
  // cell on every paint, and decoding a name of a megabyte each time would hold the
  // window. The row keeps every byte; the list cuts the text further to what its cell
  // can show (ListCellDelegate).
  static constexpr std::size_t kMaxShownBytes = 4096;

  // The entry of the list's images (the workspace's IconList) shown in a column's
  // header, or -1 for none.
  void SetHeaderImage(int column, int imageIndex);
  int HeaderImage(int column) const;

 private:
  static QString CellText(std::string_view bytes);
  void CatchUp();
  // The new name, status and note that row `index` shows.
  struct Shown {
    std::string_view newName;
    tamsor::RowStatus status;
    const RowNote* note;
  };
  Shown ShownOf(std::size_t index) const;

  const FileList& rows_;
  const IconList& images_;
  const IconTable& icons_;
  int shownRows_ = 0;  // what the view has been told; lags behind during a batch
  int batchDepth_ = 0;
  std::array<int, kColumnCount> headerImages_{-1, -1, -1, -1};
  QColor readyColour_;
  QColor failColour_;
  QColor successColour_;
  QIcon warningIcon_;
  std::shared_ptr<const TentativeRows> tentative_;  // none: the rows as they are
  std::shared_ptr<const TentativeMarks> tentativeMarks_;
};

}  // namespace tamsor::ui
