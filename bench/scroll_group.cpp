// Jumps through the list, each painted, beside the same jumps in a list of 1,000 rows.
#include <QAbstractItemView>
#include <QCoreApplication>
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

namespace {

struct ScrollTimes {
  double first = 0;  // the first jump after the drop
  double step = 0;   // median of many jumps
};

// Jumps to rows spread over the whole list and paints the list each time; the top
// row drawn must be the row jumped to.
ScrollTimes ScrollThrough(std::size_t count) {
  OpenWindows();
  const std::vector<std::uint32_t> ids = FillWindow(count);
  QCoreApplication::processEvents();
  QTableView* view = DrivenWindow().fileList;
  ScrollTimes times;
  std::vector<double> steps;
  constexpr int kJumps = 200;
  for (int jump = 0; jump <= kJumps; ++jump) {
    // The last row first, then rows spread over the list in a jumping order.
    const std::size_t target =
        jump == 0 ? count - 1 : (static_cast<std::size_t>(jump) * 7919 * 104729) % count;
    const QModelIndex index = DrivenWindow().model().index(static_cast<int>(target), 0);
    const auto start = Clock::now();
    view->scrollTo(index, QAbstractItemView::PositionAtTop);
    view->viewport()->repaint();
    const double seconds = SecondsSince(start);
    (jump == 0 ? times.first : steps.emplace_back()) = seconds;
    const int top = view->rowAt(0);
    Check(top >= 0 && static_cast<std::size_t>(top) <= target,
          "scrolling: the list shows row " + std::to_string(top) + " at the top");
    Check(CellText(top, 0) == Shown(NameOf(ids[static_cast<std::size_t>(top)])),
          "scrolling: the view shows another name");
  }
  times.step = Median(steps);
  CloseWindows();
  return times;
}

}  // namespace

void ScrollGroup(const Options& options) {
  constexpr std::size_t kSmall = 1000;
  std::vector<double> firstLarge, firstSmall, stepLarge, stepSmall;
  for (int run = 0; run < options.runs; ++run) {
    const ScrollTimes small = ScrollThrough(kSmall);
    const ScrollTimes large = ScrollThrough(options.rows);
    firstSmall.push_back(small.first);
    stepSmall.push_back(small.step);
    firstLarge.push_back(large.first);
    stepLarge.push_back(large.step);
  }
  constexpr double kFrame = 1.0 / 60;
  const std::string reference = "the same with " + Grouped(kSmall) + " rows";
  Emit({"scroll: first jump to the last row after the drop, painted", options.rows,
        SecondsText(Median(firstLarge)), "-", reference, SecondsText(Median(firstSmall)),
        RatioText(Median(firstLarge) / Median(firstSmall)),
        Verdict("< 1 frame (16.7 ms)", Median(firstLarge) < kFrame)});
  Emit({"scroll: a jump anywhere in the list, painted", options.rows,
        SecondsText(Median(stepLarge)), "-", reference, SecondsText(Median(stepSmall)),
        RatioText(Median(stepLarge) / Median(stepSmall)),
        Verdict("< 1 frame (16.7 ms)", Median(stepLarge) < kFrame)});
}

}  // namespace bench
