// "패턴으로 선택..." and "선택 반전" through the window, painted, beside the matching of
// the titles alone.
#include <QCoreApplication>
#include <QTableView>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "bench/groups.h"
#include "transforms/title_match.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"
#include "ui/selection_commands.h"

namespace bench {

namespace {

// One way of selecting, timed from the command to the list painted with it.
struct SelectCase {
  const char* operation;
  tamsor::TitleQuery query;  // none for the inversion
  bool invert;
  bool sorted;  // the list sorted by name first (untimed)
};

// One photo in four is a "DSC_" one (NameOf), the others "IMG_" ones. In the order of
// the shuffled drop the DSC_ rows lie scattered, some 190,000 runs of them: each run
// is a range of Qt's selection model. Sorted by name they are one run.
const SelectCase kCases[] = {
    {"select by pattern: wildcards DSC_*, rows scattered", {"DSC_*"}, false, false},
    {"invert selection, rows scattered", {}, true, false},
    {"select by pattern: wildcards DSC_*, list sorted by name", {"DSC_*"}, false, true},
    {"select by pattern: PCRE2 ^DSC_\\d+\\.JPG$, list sorted",
     {"^DSC_\\d+\\.JPG$", true, true},
     false,
     true},
    {"select by pattern: wildcards IMG_* inverted, list sorted",
     {"IMG_*", false, false, true},
     false,
     true},
    {"invert selection, list sorted", {}, true, true},
};

}  // namespace

void SelectGroup(const Options& options) {
  std::vector<std::vector<double>> window(std::size(kCases));
  std::vector<std::vector<double>> alone(std::size(kCases));
  // One id in four is a DSC_ photo: every case selects them, or inverts them.
  const std::size_t dsc = options.rows / 4;
  for (int run = 0; run < options.runs; ++run) {
    OpenWindows();
    FillWindow(options.rows);
    QCoreApplication::processEvents();
    tamsor::ui::MainWindow& main = DrivenWindow();
    tamsor::ui::SelectionCommands& selection = *main.selection;
    bool sorted = false;
    for (std::size_t k = 0; k < std::size(kCases); ++k) {
      const SelectCase& c = kCases[k];
      if (c.sorted && !sorted) {
        main.fileList->clearSelection();
        main.fileList->SortByColumn(tamsor::ui::FileListModel::kTitle);
        sorted = true;
      }
      // The inversion starts from the DSC_ rows selected, untimed.
      if (c.invert)
        Check(selection.SelectByPattern(kCases[0].query, false).empty(), "DSC_*");
      QCoreApplication::processEvents();
      const auto start = Clock::now();
      if (c.invert) {
        selection.InvertSelection();
      } else {
        Check(selection.SelectByPattern(c.query, false).empty(), "the pattern did not compile");
      }
      main.fileList->viewport()->repaint();
      window[k].push_back(SecondsSince(start));
      const std::size_t selected = RowsIn(selection.SelectedRanges());
      Check(selected == (c.invert ? options.rows - dsc : dsc),
            std::string(c.operation) + ": " + std::to_string(selected) + " rows selected");
      if (c.invert) {
        alone[k].push_back(0);
        continue;
      }
      const auto engineStart = Clock::now();
      const tamsor::TitleMatch match = tamsor::MatchTitles(Window().fileList, c.query);
      alone[k].push_back(SecondsSince(engineStart));
      Check(match.error.empty() && RowsIn(match.rows) == dsc, "the matching alone");
    }
    CloseWindows();
  }
  for (std::size_t k = 0; k < std::size(kCases); ++k) {
    LogRuns(kCases[k].operation, window[k]);
    const double median = Median(window[k]);
    const bool hasReference = !kCases[k].invert;
    Emit({kCases[k].operation, options.rows, SecondsText(median), "-",
          hasReference ? "the matching alone" : "-",
          hasReference ? SecondsText(Median(alone[k])) : "-",
          hasReference ? RatioText(median / Median(alone[k])) : "-",
          Verdict("< 0.3 s", median < 0.3)});
  }
}

}  // namespace bench
