// The date preview with the photo's own date, through the window from the runner to the
// rows shown, and the same operation called directly on the same rows, both reading
// through the photo date reader (a process of its own); beside them the reference: the
// same rows read in this process, as the preview did before the reader. Over small real
// JPEG files with EXIF that the case writes (--real-files --dir DIR), and over paths
// that name nothing, where every item falls back to a modification date it does not
// have either.
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "bench/groups.h"
#include "bench/preview_cases.h"
#include "date_reader/photo_date.h"
#include "platform/photo_date_reader.h"
#include "platform/vector_state.h"
#include "tests/support/photo_files.h"
#include "transforms/add_text.h"
#include "transforms/item_date.h"
#include "ui/add_text_dialog.h"
#include "ui/main_window.h"

namespace bench {

using tamsor::FileList;
using tamsor::OperationCode;

namespace {

// Every field a camera's name could be sorted by, down to the second.
const char kFormat[] = "_%Y%m%d_%H%M%S";

struct TakenAt {
  int month, day, hour, minute, second;
};

// A different moment of 2019 for each picture, so that a date read from the wrong file
// shows.
TakenAt TakenAtOf(std::uint32_t id) {
  return {static_cast<int>(1 + id % 12), static_cast<int>(1 + id / 12 % 28),
          static_cast<int>(id / 7 % 24), static_cast<int>(id % 60), static_cast<int>(id / 60 % 60)};
}

std::string ExifText(const TakenAt& t) {
  char text[32];
  std::snprintf(text, sizeof text, "2019:%02d:%02d %02d:%02d:%02d", t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::string NameText(const TakenAt& t) {
  char text[32];
  std::snprintf(text, sizeof text, "_2019%02d%02d_%02d%02d%02d", t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

void ResetRowsDirectly(FileList& rows) {
  for (const FileList::Row row : rows) {
    row.SetNewName(row.title());
    row.SetStatus(tamsor::RowStatus::kNone);
  }
}

// Photos get their date before the extension; rows that name nothing keep their names.
void CheckDates(const FileList& rows, const std::vector<std::uint32_t>& ids, bool photos,
                const char* where) {
  Check(rows.size() == ids.size(), std::string(where) + ": rows lost");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FileList::ConstRow row = rows[i];
    const std::string expected = photos ? BeforeExtension(row.title(), NameText(TakenAtOf(ids[i])))
                                        : std::string(row.title());
    const std::string_view status = photos ? tamsor::kStatusReady : tamsor::kStatusNone;
    if (row.newName() != expected || row.statusText() != status) {
      Fail(std::string(where) + ": row " + std::to_string(i) + " \"" + std::string(row.title()) +
           "\" got \"" + std::string(row.newName()) + "\" / \"" + std::string(row.statusText()) +
           "\", expected \"" + expected + "\"");
    }
  }
}

// What the date preview did for each row before the reader had a process of its own:
// the item's dates read in this process, the date written before the extension.
double ReadInProcess(FileList& rows, tamsor::CodePage codePage) {
  tamsor::platform::ClearUpperVectorState();
  const auto start = Clock::now();
  std::string name;
  for (const FileList::Row row : rows) {
    const tamsor::platform::ItemDates dates =
        tamsor::date_reader::ReadItemDatesHere(std::string(row.path()));
    const std::optional<std::tm>& date = dates.taken ? dates.taken : dates.modified;
    if (date) {
      name.assign(row.newName());
      tamsor::AddTail(name, tamsor::FormatDate(*date, kFormat), codePage);
      row.SetNewName(name);
    }
    row.SetStatus(row.newName() == row.title() ? tamsor::RowStatus::kNone
                                               : tamsor::RowStatus::kReady);
  }
  return SecondsSince(start);
}

}  // namespace

void PhotoDateGroup(const Options& options) {
  const std::vector<std::uint32_t> ids = ShuffledIds(options.rows);
  std::unique_ptr<ScratchDir> folder;
  PathOf pathOf = AbsentPathOf;
  std::string kind = "paths naming nothing";
  if (options.realFiles) {
    folder = std::make_unique<ScratchDir>(options.dir);
    const std::string base = folder->path() + "/";
    for (const std::uint32_t id : ids) {
      // Both byte orders, as cameras write them.
      const tamsor::test::PhotoExif exif{ExifText(TakenAtOf(id)), id % 2 == 1};
      Check(tamsor::test::WriteBytes(base + NameOf(id), tamsor::test::JpegBytes(exif)),
            "cannot write the photos in " + folder->path());
    }
    pathOf = [base](std::uint32_t id) { return base + NameOf(id); };
    kind = "JPEG files with EXIF in " + FileSystemName(folder->path());
  }
  std::vector<std::string> paths;
  paths.reserve(ids.size());
  for (const std::uint32_t id : ids)
    paths.push_back(pathOf(id));

  OpenWindows();
  AddToWindow(std::move(paths));
  CheckAddedRows(Window().fileList, ids, pathOf, "filling the window");
  // The date dialog as the user leaves it: the photo's date, in the case's format.
  tamsor::ui::AddTextDialog& dialog = *DrivenWindow().addTextDialog();
  dialog.SetCommand(OperationCode::kPreviewAddDate);
  dialog.PrepareShowing();
  dialog.dateSourceCombo->setCurrentIndex(static_cast<int>(tamsor::DateSource::kPhoto));
  dialog.addedTextEdit->setText(QString::fromLatin1(kFormat));
  const std::string count = std::to_string(ids.size());
  const std::string status = options.realFiles ? "Add date taken"
                                               : "Add date taken - " + count + " of " + count +
                                                     " had no date and were left as they were";

  EngineAlone alone(Window().codePage);
  alone.workspace.photoDateReader = tamsor::platform::PhotoDateReaderBesideProgram();
  alone.inputs.dateSource = tamsor::DateSource::kPhoto;
  alone.inputs.addedText = kFormat;
  std::vector<double> window, engine, inProcess;
  long peak = 0;
  for (int run = 0; run < options.runs; ++run) {
    // Each of the three goes first, second and last in turn.
    for (int step = 0; step < 3; ++step) {
      const int which = (step + run) % 3;
      if (which == 0) {
        RunOnWindow(OperationCode::kCancelPreview);
        ResetPeakResident();
        window.push_back(RunOnWindow(OperationCode::kPreviewAddDate));
        peak = std::max(peak, PeakResidentKiB());
        CheckDates(Window().fileList, ids, options.realFiles, "window");
        CheckStatusBar(status);
        continue;
      }
      FileList& rows = alone.workspace.fileList;
      rows.swap(Window().fileList);
      ResetRowsDirectly(rows);
      if (which == 1) {
        engine.push_back(alone.Run({OperationCode::kPreviewAddDate}));
        CheckDates(rows, ids, options.realFiles, "engine alone");
        Check(alone.host.status == status, "engine alone: status \"" + alone.host.status + "\"");
      } else {
        inProcess.push_back(ReadInProcess(rows, Window().codePage));
        CheckDates(rows, ids, options.realFiles, "read in process");
      }
      rows.swap(Window().fileList);
    }
  }
  CloseWindows();
  LogRuns("photo date " + Grouped(ids.size()) + ", window", window);
  LogRuns("photo date " + Grouped(ids.size()) + ", engine alone", engine);
  LogRuns("photo date " + Grouped(ids.size()) + ", read in process", inProcess);
  // The window beside the operation alone, as every preview's row; then the operation
  // alone beside the same rows read in process, which is what the reader costs.
  const double median = Median(window);
  const double aloneMedian = Median(engine);
  const double inProcessMedian = Median(inProcess);
  TableRow row;
  row.operation = "preview: photo date, " + std::string(kFormat) + " (" + kind + ")";
  row.rows = ids.size();
  row.median = SecondsText(median);
  row.peak = MiBText(peak);
  row.reference = "the operation alone";
  row.referenceMedian = SecondsText(aloneMedian);
  row.ratio = RatioText(median / aloneMedian);
  row.target = options.realFiles ? Verdict("< 1 s", median < 1.0) : "-";
  Emit(row);
  TableRow readerRow;
  readerRow.operation = options.realFiles
                            ? "  the operation alone, the photos read by the reader process"
                            : "  the operation alone, the paths asked of the reader process";
  readerRow.rows = ids.size();
  readerRow.median = SecondsText(aloneMedian);
  readerRow.reference = "read in process";
  readerRow.referenceMedian = SecondsText(inProcessMedian);
  readerRow.ratio = RatioText(aloneMedian / inProcessMedian);
  readerRow.target =
      options.realFiles ? Verdict("<= 1.5x in process", aloneMedian <= 1.5 * inProcessMedian) : "-";
  Emit(readerRow);
}

}  // namespace bench
