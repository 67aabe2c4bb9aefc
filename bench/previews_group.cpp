// Every preview through the window, from the runner to the rows shown, beside the same
// operation called directly on the same rows.
#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "bench/groups.h"
#include "bench/preview_cases.h"

namespace bench {

using tamsor::FileList;
using tamsor::OperationCode;

namespace {

// Brings rows to the state the cancel case expects, new name equal to title and no status, without
// running an operation of the program.
void ResetRowsDirectly(FileList& rows) {
  for (const FileList::Row row : rows) {
    row.SetNewName(row.title());
    row.SetStatus(tamsor::RowStatus::kNone);
  }
}

}  // namespace

void PreviewsGroup(const Options& options) {
  OpenWindows();
  FillWindow(options.rows);
  EngineAlone alone(Window().codePage);
  // Copied out, because the vector returned by Previews() is gone after this statement.
  const Preview tail = Previews()[kTailPreview];

  for (const Preview& preview : Previews()) {
    // A substring match on the preview's name, so one filter can select several previews.
    if (preview.name.find(options.only) == std::string::npos)
      continue;
    std::vector<double> window, engine;
    long peak = 0;
    for (int run = 0; run < options.runs; ++run) {
      for (int step = 0; step < 2; ++step) {
        // Each run times both sides once and alternates which goes first: run 0 takes the window
        // then the engine, run 1 the engine then the window. Neither side always gains from the
        // other's warm-up.
        if ((step == 0) == (run % 2 == 0)) {
          RunOnWindow(OperationCode::kCancelPreview);
          if (preview.afterTail) {
            FillDialogs(tail);
            RunOnWindow(OperationCode::kPreviewAddTail);
            CheckPreview(Window().fileList, tail, "before cancel");
          }
          FillDialogs(preview);
          // Reset after the untimed preparation, so the peak covers the timed operation and not
          // the tail preview before it.
          ResetPeakResident();
          window.push_back(RunOnWindow(preview.code));
          peak = std::max(peak, PeakResidentKiB());
          CheckPreview(Window().fileList, preview, "window");
          const QString shownName = CellText(0, 1);
          // Reads the painted side as well: the rows can be right while the view still shows old
          // text.
          Check(shownName == Shown(Window().fileList[0].newName()),
                "the view shows \"" + shownName.toStdString() + "\" as the first new name");
        } else {
          // The window's own rows, borrowed for a moment: no event is taken meanwhile.
          FileList& rows = alone.workspace.fileList;
          rows.swap(Window().fileList);
          ResetRowsDirectly(rows);
          if (preview.afterTail) {
            alone.inputs.addedText = tail.addedText;
            alone.Run({tail.code});
          }
          // These assignments take the place of FillDialogs, and replace the tail text set above.
          alone.inputs.replace = preview.replace;
          alone.inputs.addedText = preview.addedText;
          alone.inputs.caseOptions = preview.caseOptions;
          engine.push_back(alone.Run({preview.code}));
          CheckPreview(rows, preview, "engine alone");
          // Must follow the check, since `rows` holds the window's list only until this swap.
          rows.swap(Window().fileList);
        }
      }
    }
    LogRuns(preview.name + ", window", window);
    LogRuns(preview.name + ", engine alone", engine);
    const double median = Median(window);
    TableRow row;
    row.operation = preview.name;
    row.rows = options.rows;
    row.median = SecondsText(median);
    row.peak = MiBText(peak);
    row.reference = "the operation alone";
    row.referenceMedian = SecondsText(Median(engine));
    // Window time over engine time: 0.12 s against 0.10 s gives 1.2. The verdict below looks at
    // the window's median alone.
    row.ratio = RatioText(median / Median(engine));
    row.target = Verdict("< 0.3 s", median < 0.3);
    Emit(row);
  }
  CloseWindows();
}

}  // namespace bench
