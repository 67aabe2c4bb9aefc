#pragma once

#include <QItemSelection>
#include <QRegion>
#include <QStringList>
#include <QTableView>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "core/file_list.h"
#include "core/list_order.h"

class QAction;

namespace tamsor::ui {

class ListCellDelegate;

class FileListModel;

// The main window's file list and what it does by itself: W, S and the keypad's minus
// and plus move the first selected row, Delete removes the selected rows, a header click
// sorts with an arrow on the sorted column, a moved row is scrolled towards the middle,
// and the rows' status colours follow the list's palette. It edits the rows it shows
// and says when it removed some.
class FileListView : public QTableView {
  Q_OBJECT

 public:
  enum class Direction { kUp, kDown };

  explicit FileListView(QWidget* parent = nullptr);

  // Shows `model`, the view of `rows`, which the list's own commands edit.
  void ShowRows(FileListModel& model, tamsor::FileList& rows);

  // Keys that the window's own commands take, although the list has a use for them too
  // (Ctrl+A, Ctrl+C and Ctrl+X: the window's apply, cancel and clear, not the list's
  // select-all, copy and cut).
  void LeaveShortcutsTo(std::initializer_list<const QAction*> windowActions);

  // While there are no rows, the middle of the list says "파일이나 폴더를 여기에 끌어다
  // 놓으세요" and, under it, the command `addFiles` with its key. Drawn, not a row.
  void ShowHintWhileEmpty(const QAction* addFiles);
  // The hint's two lines; empty while there are rows.
  QStringList EmptyHint() const;

  // "바뀐 부분 표시": whether each new name shows the part a preview changed on a tint.
  void ShowChanges(bool show);
  bool showsChanges() const;

  // The first selected row trades places with its neighbour above or below.
  void MoveSelectedRow(Direction direction);
  // The selected rows leave the list (not the disk).
  void RemoveSelectedRows();
  // Makes the next row that has a reason to tell (a mark, or why it failed) after the
  // current row, or the one before it, round the end of the list, the current and only
  // selected row, and scrolls to it. False, and nothing changes, when no row has one.
  bool GoToRowWithReason(bool forward);
  // The reason the current row has to tell; empty for none.
  QString CurrentRowReason() const;
  // A click on a column's header: sorts by it, the same column again reversing.
  void SortByColumn(int column);
  // What a key pressed in the list does: W and the keypad's minus move the selected
  // row up, S and the keypad's plus down, Delete removes the selected rows.
  void ActOnKey(int key, Qt::KeyboardModifiers modifiers);

  // The rows of which every cell is selected, ascending.
  std::vector<std::size_t> SelectedRows() const;
  // The column and direction of the header clicks; kept for the whole run.
  const tamsor::SortState& listSort() const { return listSort_; }

  // The widths of the four columns, left to right, as the user left them.
  std::array<int, 4> ColumnWidths() const;
  void SetColumnWidths(const std::array<int, 4>& widths);

  // The rows as high as a line of the current font, and the status column at least as
  // wide as its widest text (with the warning sign of a marked row) and its caption.
  void FitToFont();
  // The width the status column needs in the current font and language.
  int StatusColumnNeeds() const;

 signals:
  // Rows left the list through RemoveSelectedRows.
  void rowsRemoved();

 protected:
  bool event(QEvent* event) override;
  // A selection of many separate ranges (rows chosen by a pattern over a shuffled list)
  // is not measured range by range, mostly outside the window: the visible rows are
  // repainted whole, a few dozen at most.
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The rows' status colours, toned for the list's palette.
  void ToneStatusColours();
  int FirstSelectedRow() const;
  void ScrollTowardsMiddle(int row);

  ListCellDelegate* cells_ = nullptr;
  FileListModel* model_ = nullptr;
  tamsor::FileList* rows_ = nullptr;
  tamsor::SortState listSort_;
  std::vector<const QAction*> windowActions_;
  const QAction* addFilesAction_ = nullptr;
};

}  // namespace tamsor::ui
