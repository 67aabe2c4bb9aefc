// A drop of text/uri-list bytes onto the list, timed to "Add complete" with every row in
// the model, beside the adding alone on the same paths.
#include <QByteArray>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "bench/groups.h"
#include "platform/uri_list.h"
#include "tests/support/window_driver.h"
#include "ui/text_codec.h"

namespace bench {

using tamsor::OperationCode;

namespace {

// The same paths, each name with a suffix of its own: the type of every suffix is new.
std::string DistinctSuffixPathOf(std::uint32_t id) {
  // Cuts just behind the last dot, so the dot stays and the old suffix goes.
  std::string path = AbsentPathOf(id);
  path.resize(path.rfind('.') + 1);
  path += 'x';
  // Writes the id in base 36, lowest digit first, so different ids get different suffixes. Id 40
  // gives 40 % 36 = 4, then 1, hence "x41"; id 0 still gets one digit, "x0".
  for (std::uint32_t rest = id;; rest /= 36) {
    path += "0123456789abcdefghijklmnopqrstuvwxyz"[rest % 36];
    if (rest < 36)
      break;
  }
  return path;
}

// Measures the window only and compares it with cameraMedian, the median DropGroup has just taken
// for the same ids. A camera median of 0.40 s allows up to 0.60 s here.
void DropOfDistinctSuffixes(const Options& options, const std::vector<std::uint32_t>& ids,
                            double cameraMedian) {
  const QByteArray uriList = UriListOf(ids, DistinctSuffixPathOf);
  std::vector<double> window;
  for (int run = 0; run < options.runs; ++run) {
    OpenWindows();
    auto mime = std::make_unique<tamsor::test::RawMimeData>("text/uri-list", uriList);
    window.push_back(DropOnWindow(*mime));
    mime.reset();
    CheckWindowAfterDrop(ids, DistinctSuffixPathOf);
    CloseWindows();
  }
  LogRuns("drop " + Grouped(ids.size()) + " of distinct suffixes, window", window);
  const double median = Median(window);
  TableRow row;
  row.operation = "the same drop, every name with a suffix of its own";
  row.rows = ids.size();
  row.median = SecondsText(median);
  // Peak memory is not measured in these runs.
  row.peak = "-";
  row.reference = "the drop of camera names";
  row.referenceMedian = SecondsText(cameraMedian);
  row.ratio = RatioText(median / cameraMedian);
  row.target = Verdict("<= 1.5x", median <= 1.5 * cameraMedian);
  Emit(row);
}

}  // namespace

void DropGroup(const Options& options) {
  const std::vector<std::uint32_t> ids = ShuffledIds(options.rows);
  // Declared outside the branch so that the files last through all the runs; the folder is removed
  // when the function returns.
  std::unique_ptr<ScratchDir> folder;
  // One function names the items for the URI list and for the checks alike, so both speak of the
  // same paths.
  PathOf pathOf = AbsentPathOf;
  std::string kind = "paths naming nothing";
  if (options.realFiles) {
    folder = std::make_unique<ScratchDir>(options.dir);
    std::vector<std::string> names;
    names.reserve(ids.size());
    for (const std::uint32_t id : ids)
      names.push_back(NameOf(id));
    CreateEmptyFiles(folder->path(), names);
    // Captures the folder's path by value with the slash already added, so each call just appends
    // a name.
    pathOf = [base = folder->path() + "/"](std::uint32_t id) { return base + NameOf(id); };
    kind = "files in " + FileSystemName(folder->path());
  }
  const QByteArray uriList = UriListOf(ids, pathOf);

  std::vector<double> window, engine;
  long peak = 0;
  for (int run = 0; run < options.runs; ++run) {
    // Each run does both steps: in even runs the window is step 0, in odd runs the engine is.
    for (int step = 0; step < 2; ++step) {
      // Alternate which goes first, so that neither always meets a warmer cache.
      if ((step == 0) == (run % 2 == 0)) {
        OpenWindows();
        auto mime = std::make_unique<tamsor::test::RawMimeData>("text/uri-list", uriList);
        // Freed heap must go back before the mark is reset, or leftovers of earlier runs would
        // count towards this drop's peak. The open window itself does count.
        ReleaseFreedMemory();
        ResetPeakResident();
        window.push_back(DropOnWindow(*mime));
        // Read before CheckWindowAfterDrop, whose own strings would otherwise add to the peak. The
        // table gets the highest peak of the runs.
        peak = std::max(peak, PeakResidentKiB());
        mime.reset();  // the sender lets go of its data once the drop is taken
        CheckWindowAfterDrop(ids, pathOf);
        CloseWindows();
      } else {
        // A new workspace for each run, so the adding starts from an empty list.
        EngineAlone alone(tamsor::ui::DisplayCodePage());
        // The URI list is decoded while the argument is built, before Run starts its clock, so
        // that work is not in the engine's figure.
        engine.push_back(
            alone.Run({OperationCode::kAddDroppedFiles,
                       tamsor::platform::PathListFromUriList(std::string_view(
                           uriList.constData(), static_cast<std::size_t>(uriList.size())))}));
        CheckAddedRows(alone.workspace.fileList, ids, pathOf, "adding without the window");
        Check(alone.host.status == "Add complete", "adding without the window: status");
      }
    }
  }
  LogRuns("drop " + Grouped(ids.size()) + ", window", window);
  LogRuns("drop " + Grouped(ids.size()) + ", engine alone", engine);
  const double median = Median(window);
  TableRow row;
  row.operation = "drop to \"Add complete\", every row in the model (" + kind + ")";
  row.rows = ids.size();
  row.median = SecondsText(median);
  row.peak = MiBText(peak);
  row.reference = "AddDroppedFiles alone";
  row.referenceMedian = SecondsText(Median(engine));
  row.ratio = RatioText(median / Median(engine));
  // The target is set for a million rows or more; smaller runs show "-" instead of a verdict.
  row.target = ids.size() >= 1000000 ? Verdict("<= 0.5 s", median <= 0.5) : "-";
  Emit(row);
  // Skipped with real files, because DistinctSuffixPathOf builds on the absent paths and would
  // name none of the files made here.
  if (!options.realFiles)
    DropOfDistinctSuffixes(options, ids, median);
}

}  // namespace bench
