// Rows moved by their keys (W up, S down), each timed from the key to the list painted,
// beside the same keys in a list of 1,000 rows: a move swaps two neighbours and tells
// the view of one row moving, so it should cost the same at any length of the list.
// Then a header click with a row picked, which must keep that row picked.
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "bench/groups.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"

namespace bench {

using tamsor::FileList;

namespace {

struct MoveTimes {
  std::vector<double> middle;       // W and S on a row in the middle
  std::vector<double> last;         // S on the last row, which stays where it is
  std::vector<double> allSelected;  // S with every row selected: the first one moves
};

// The row picked alone, as by a click on it.
void Pick(int row) {
  DrivenWindow().fileList->selectionModel()->setCurrentIndex(
      DrivenWindow().model().index(row, 0),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QCoreApplication::processEvents();
}

// Presses `key` in the list, where the row at `from` must end up at `to`, and says how
// long it took until the list was painted.
double Press(const std::string& what, int key, int from, int to) {
  FileList& rows = Window().fileList;
  const std::string moving(rows[static_cast<std::size_t>(from)].path());
  const auto start = Clock::now();
  DrivenWindow().fileList->ActOnKey(key, Qt::NoModifier);
  QCoreApplication::processEvents();
  DrivenWindow().fileList->viewport()->repaint();
  const double seconds = SecondsSince(start);
  Check(rows[static_cast<std::size_t>(to)].path() == moving,
        what + ": the row is not where it should be");
  Check(CellText(to, 3) == Shown(moving), what + ": the view shows another row");
  return seconds;
}

MoveTimes MoveThrough(std::size_t count, int runs) {
  OpenWindows();
  FillWindow(count);
  const int rows = static_cast<int>(count);
  const int middle = rows / 2;
  MoveTimes times;
  Pick(middle);
  for (int run = 0; run < runs; ++run) {
    times.middle.push_back(Press("W in the middle", Qt::Key_W, middle, middle - 1));
    times.middle.push_back(Press("S back down", Qt::Key_S, middle - 1, middle));
  }
  Pick(rows - 1);
  for (int run = 0; run < runs; ++run)
    times.last.push_back(Press("S on the last row", Qt::Key_S, rows - 1, rows - 1));
  // Every run starts with every row selected: a move leaves the row that took the
  // moved row's place unselected.
  for (int run = 0; run < runs; ++run) {
    DrivenWindow().fileList->selectAll();
    QCoreApplication::processEvents();
    times.allSelected.push_back(Press("S with every row selected", Qt::Key_S, 0, 1));
  }

  // A header click sorts the rows under the view; the picked row stays picked.
  Pick(rows / 3);
  const std::string picked(Window().fileList[static_cast<std::size_t>(rows / 3)].path());
  DrivenWindow().fileList->SortByColumn(3);
  QCoreApplication::processEvents();
  QItemSelectionModel* selection = DrivenWindow().fileList->selectionModel();
  const int now = selection->currentIndex().row();
  Check(now >= 0 && Window().fileList[static_cast<std::size_t>(now)].path() == picked &&
            selection->selectedRows().size() == 1,
        "the picked row did not follow the sort");
  CloseWindows();
  return times;
}

}  // namespace

void MoveGroup(const Options& options) {
  constexpr std::size_t kSmall = 1000;
  const MoveTimes small = MoveThrough(kSmall, options.runs);
  const MoveTimes large = MoveThrough(options.rows, options.runs);
  LogRuns("W and S in the middle", large.middle);
  LogRuns("S on the last row", large.last);
  LogRuns("S with every row selected", large.allSelected);
  const std::string reference = "the same with " + Grouped(kSmall) + " rows";
  const auto report = [&](const std::string& operation, const std::vector<double>& big,
                          const std::vector<double>& little) {
    Emit({operation, options.rows, SecondsText(Median(big)), "-", reference,
          SecondsText(Median(little)), RatioText(Median(big) / Median(little)), "-"});
  };
  report("move: W and S on a row in the middle, painted", large.middle, small.middle);
  report("move: S on the last row, which stays, painted", large.last, small.last);
  report("move: S with every row selected, painted", large.allSelected, small.allSelected);
}

}  // namespace bench
