// Resident memory: the empty window, the window holding the rows, and the cost per row
// beside what the rows hold themselves.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "bench/groups.h"
#include "tests/support/window_driver.h"

namespace bench {

namespace {

// What the rows hold themselves: the list's columns and texts, and the icon entries.
double RowsOwnBytes(const tamsor::Workspace& workspace) {
  return static_cast<double>(workspace.fileList.AllocatedBytes()) +
         static_cast<double>(workspace.icons.capacity() * sizeof(tamsor::IconHandle));
}

}  // namespace

void MemoryGroup(const Options& options) {
  OpenWindows();
  for (int i = 0; i < 10; ++i)
    QCoreApplication::processEvents();
  ReleaseFreedMemory();
  const long empty = ResidentKiB();

  const std::vector<std::uint32_t> ids = ShuffledIds(options.rows);
  auto mime =
      std::make_unique<tamsor::test::RawMimeData>("text/uri-list", UriListOf(ids, AbsentPathOf));
  ResetPeakResident();
  const double seconds = DropOnWindow(*mime);
  const long peak = PeakResidentKiB();
  mime.reset();
  CheckWindowAfterDrop(ids, AbsentPathOf);
  QCoreApplication::processEvents();
  ReleaseFreedMemory();
  const long full = ResidentKiB();
  const double perRow = (full - empty) * 1024.0 / static_cast<double>(ids.size());
  const double ownPerRow = RowsOwnBytes(Window()) / static_cast<double>(ids.size());
  std::fprintf(stderr, "    the list holds %zu bytes for %zu rows; icon list capacity %zu\n",
               Window().fileList.AllocatedBytes(), Window().fileList.size(),
               Window().icons.capacity());
  char perRowText[32], ownText[32];
  std::snprintf(perRowText, sizeof perRowText, "%.0f B/row", perRow);
  std::snprintf(ownText, sizeof ownText, "%.0f B/row", ownPerRow);

  Emit({"memory: the empty window, resident", 0, MiBText(empty), "-", "-", "-", "-", "-"});
  Emit({"memory: the rows in the window, resident (peak: during the drop)", ids.size(),
        MiBText(full), MiBText(peak), "drop took", SecondsText(seconds), "-",
        Verdict("< 400 MiB", full < 400 * 1024)});
  Emit({"memory: per row above the empty window", ids.size(), perRowText, "-", "the rows' own data",
        ownText, RatioText(perRow / ownPerRow), Verdict("<= 300 B/row", perRow <= 300)});
  CloseWindows();
}

}  // namespace bench
