// Resident memory: the empty window, the window holding the rows, and the cost per row
// beside what the rows hold themselves.
#include <QCoreApplication>
#include <algorithm>
#include <cmath>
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
  // Capacity, not size, is counted: room the icon list has reserved but not filled is resident
  // too.
  return static_cast<double>(workspace.fileList.AllocatedBytes()) +
         static_cast<double>(workspace.icons.capacity() * sizeof(tamsor::IconHandle));
}

// The path of a camera file of `id` in a folder whose name makes the path 120 bytes
// long, or about: the longer paths of a deep tree.
std::string LongPathOf(std::uint32_t id) {
  const std::string path = AbsentPathOf(id);
  // The slash goes into both halves: it ends the old folder, under which the long name becomes a
  // subfolder, and it starts the tail that carries the unchanged file name.
  const std::size_t slash = path.rfind('/');
  std::string longer = path.substr(0, slash + 1);
  longer += "Holiday in the mountains, with the whole family and the dog - the good ones";
  // With a 17-byte tail (the slash and a 16-character name) the folder part is padded to 103
  // bytes, 120 in all. The max keeps resize from cutting the name when the folder is already
  // longer; the path then exceeds 120.
  longer.resize(std::max<std::size_t>(longer.size(), 120 - (path.size() - slash)), '_');
  return longer + path.substr(slash);
}

struct DropMemory {
  long empty = 0;  // KiB
  long full = 0;
  // KiB for the whole process, empty window included, reached between the reset and the end of the
  // drop.
  long peak = 0;
  double seconds = 0;
  double perRow = 0;
  double ownPerRow = 0;
  double pathBytes = 0;  // the mean length of the paths
};

// Opens and closes its own window, so each call has its own baseline. The ids must not be empty,
// as their count divides the totals.
DropMemory MeasureDrop(const std::vector<std::uint32_t>& ids, const PathOf& pathOf) {
  OpenWindows();
  for (int i = 0; i < 10; ++i)
    QCoreApplication::processEvents();
  // Freed memory still resident would raise the baseline, and rows reusing it would look cheaper
  // than they are.
  ReleaseFreedMemory();
  DropMemory memory;
  memory.empty = ResidentKiB();
  // Built after the empty reading and before the peak is reset, so the peak includes the finished
  // list.
  auto mime = std::make_unique<tamsor::test::RawMimeData>("text/uri-list", UriListOf(ids, pathOf));
  ResetPeakResident();
  memory.seconds = DropOnWindow(*mime);
  memory.peak = PeakResidentKiB();
  // The dropped list must go before the full reading, or its bytes would be charged to the rows.
  mime.reset();
  CheckWindowAfterDrop(ids, pathOf);
  QCoreApplication::processEvents();
  ReleaseFreedMemory();
  memory.full = ResidentKiB();
  const auto count = static_cast<double>(ids.size());
  // Growth of 102,400 KiB over 1,000,000 rows gives about 105 bytes a row.
  memory.perRow = static_cast<double>(memory.full - memory.empty) * 1024.0 / count;
  memory.ownPerRow = RowsOwnBytes(Window()) / count;
  double pathBytes = 0;
  for (const tamsor::FileList::ConstRow row : Window().fileList)
    pathBytes += static_cast<double>(row.path().size());
  memory.pathBytes = pathBytes / count;
  std::fprintf(stderr, "    the list holds %zu bytes for %zu rows; icon list capacity %zu\n",
               Window().fileList.AllocatedBytes(), Window().fileList.size(),
               Window().icons.capacity());
  CloseWindows();
  return memory;
}

// Rounds for display only: 120.4 prints as "120 B/row" yet misses a limit of 120, since verdicts
// compare the unrounded value.
std::string BytesPerRowText(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f B/row", bytes);
  return text;
}

}  // namespace

void MemoryGroup(const Options& options) {
  const std::vector<std::uint32_t> ids = ShuffledIds(options.rows);
  const DropMemory camera = MeasureDrop(ids, AbsentPathOf);
  Emit({"memory: the empty window, resident", 0, MiBText(camera.empty), "-", "-", "-", "-", "-"});
  Emit({"memory: the rows in the window, resident (peak: during the drop)", ids.size(),
        MiBText(camera.full), MiBText(camera.peak), "drop took", SecondsText(camera.seconds), "-",
        Verdict("peak <= 250 MiB", camera.peak <= 250 * 1024)});
  Emit({"memory: per row above the empty window (" + std::to_string(std::lround(camera.pathBytes)) +
            "-byte paths)",
        ids.size(), BytesPerRowText(camera.perRow), "-", "the rows' own data",
        BytesPerRowText(camera.ownPerRow), RatioText(camera.perRow / camera.ownPerRow),
        Verdict("<= 120 B/row", camera.perRow <= 120)});
  // The same ids in the same order, so only the paths differ between the two measurements.
  const DropMemory longer = MeasureDrop(ids, LongPathOf);
  Emit({"memory: per row above the empty window (" + std::to_string(std::lround(longer.pathBytes)) +
            "-byte paths)",
        ids.size(), BytesPerRowText(longer.perRow), MiBText(longer.peak), "the rows' own data",
        BytesPerRowText(longer.ownPerRow), RatioText(longer.perRow / longer.ownPerRow),
        Verdict("<= 200 B/row", longer.perRow <= 200)});
}

}  // namespace bench
