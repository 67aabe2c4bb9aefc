// Sorting by a header click on each column of a shuffled list, beside the sort alone.
#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "bench/groups.h"
#include "bench/preview_cases.h"
#include "core/list_order.h"
#include "platform/vector_state.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"

namespace bench {

using tamsor::FileList;

namespace {

// Back to the order of the drop (each row's icon entry is its own, in drop order),
// without a click, so that every timed sort starts from the same shuffled order.
void RestoreDropOrder() {
  FileList& rows = Window().fileList;
  std::vector<std::uint32_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&rows](std::uint32_t a, std::uint32_t b) {
    return rows[a].iconIndex() < rows[b].iconIndex();
  });
  rows.Reorder(order);
  DrivenWindow().model().RefreshAll();
}

void CheckSorted(const FileList& rows, int column, int direction, std::size_t count,
                 const char* where) {
  Check(rows.size() == count, std::string(where) + ": rows lost in sorting");
  std::vector<bool> seen(count + 2, false);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto icon = static_cast<std::size_t>(rows[i].iconIndex());
    Check(icon < seen.size() && !seen[icon], std::string(where) + ": a row came twice");
    seen[icon] = true;
    if (i == 0)
      continue;
    const int order = tamsor::CompareBytes(tamsor::ColumnText(rows[i - 1], column),
                                           tamsor::ColumnText(rows[i], column)) *
                      direction;
    // Equal keys keep the order they had before (the drop's order).
    if (order > 0 || (order == 0 && rows[i - 1].iconIndex() > rows[i].iconIndex())) {
      Fail(std::string(where) + ": column " + std::to_string(column) + " out of order at row " +
           std::to_string(i));
    }
  }
}

}  // namespace

void SortGroup(const Options& options) {
  OpenWindows();
  FillWindow(options.rows);
  // A preview that changes three rows in four, so that new names and statuses differ.
  const Preview replace = Previews()[kReplacePreview];
  FillDialogs(replace);
  RunOnWindow(replace.code);
  CheckPreview(Window().fileList, replace, "before sorting");

  static const std::array<const char*, 4> kColumns = {"current name", "new name", "status", "path"};
  for (int column = 0; column < 4; ++column) {
    if (std::string(kColumns[column]).find(options.only) == std::string::npos)
      continue;
    std::vector<double> window, engine;
    long peak = 0;
    for (int run = 0; run < options.runs; ++run) {
      for (int step = 0; step < 2; ++step) {
        RestoreDropOrder();
        QCoreApplication::processEvents();
        if ((step == 0) == (run % 2 == 0)) {
          ResetPeakResident();
          const auto start = Clock::now();
          DrivenWindow().fileList->SortByColumn(column);
          QCoreApplication::processEvents();
          window.push_back(SecondsSince(start));
          peak = std::max(peak, PeakResidentKiB());
          // A second click on the same column sorts the other way; the header shows which.
          const int image = DrivenWindow().model().HeaderImage(column);
          Check(image == tamsor::kSortArrowUp || image == tamsor::kSortArrowDown,
                "no sort arrow in the clicked header");
          CheckSorted(Window().fileList, column, image == tamsor::kSortArrowUp ? +1 : -1,
                      options.rows, "header click");
          Check(CellText(0, column) == Shown(tamsor::ColumnText(Window().fileList[0], column)),
                "the view does not show the sorted first row");
        } else {
          FileList& rows = Window().fileList;
          // As the window enters the engine (see platform::ClearUpperVectorState).
          tamsor::platform::ClearUpperVectorState();
          const auto start = Clock::now();
          tamsor::SortRows(rows, column, +1);
          engine.push_back(SecondsSince(start));
          CheckSorted(rows, column, +1, options.rows, "SortRows alone");
          DrivenWindow().model().RefreshAll();
        }
      }
    }
    LogRuns(std::string("sort by ") + kColumns[column] + ", window", window);
    LogRuns(std::string("sort by ") + kColumns[column] + ", SortRows alone", engine);
    const double median = Median(window);
    TableRow row;
    row.operation = std::string("sort by a header click: ") + kColumns[column];
    row.rows = options.rows;
    row.median = SecondsText(median);
    row.peak = MiBText(peak);
    row.reference = "SortRows alone";
    row.referenceMedian = SecondsText(Median(engine));
    row.ratio = RatioText(median / Median(engine));
    row.target = Verdict("<= 0.3 s", median <= 0.3);
    Emit(row);
  }
  CloseWindows();
}

}  // namespace bench
