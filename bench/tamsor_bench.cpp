// The benchmark suite: the real main window under the offscreen platform, the real
// operations through the runner, a million rows. Every case checks its result and
// stops the suite when one is wrong; timings are reported, never asserted.
//
//   tamsor_bench [--smoke] [--runs N] [--disk-dir DIR]      the whole suite, one table
//   tamsor_bench --group NAME --rows N --runs R [...]        one case (what the suite runs)
//
// Each case runs in a process of its own, so that what one case allocated never
// shows in the memory figures of the next.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "core/list_order.h"
#include "core/operation_runner.h"
#include "operations/operation_table.h"
#include "platform/code_page.h"
#include "platform/uri_list.h"
#include "transforms/add_text.h"
#include "ui/add_name_form.h"
#include "ui/file_list_model.h"
#include "ui/forms.h"
#include "ui/main_form.h"
#include "ui/replace_form.h"
#include "ui/text_codec.h"

extern char** environ;

namespace {

using namespace bench;
using tamsor::FileEntry;
using tamsor::FileList;
using tamsor::OperationCode;
namespace operation = tamsor::operation;

struct Options {
  std::string group;
  std::size_t rows = 0;
  int runs = 7;
  bool realFiles = false;
  std::string dir;
  bool smoke = false;
  std::string diskDir = "/var/tmp";
  std::string only;  // for profiling: the previews or sorts whose name holds this text
};

// ---- the window -------------------------------------------------------------------

// Drop data as another program's drop delivers it: the bytes exactly as sent.
class RawMimeData : public QMimeData {
 public:
  explicit RawMimeData(QByteArray bytes) : bytes_(std::move(bytes)) {}
  bool hasFormat(const QString& format) const override { return format == kFormat; }
  QStringList formats() const override { return {kFormat}; }

 protected:
  QVariant retrieveData(const QString& format, QMetaType /*type*/) const override {
    return format == kFormat ? QVariant(bytes_) : QVariant();
  }

 private:
  inline static const QString kFormat = QStringLiteral("text/uri-list");
  QByteArray bytes_;
};

// "file://" and the path, every byte that is not plainly safe percent-encoded.
void AppendFileUrl(QByteArray& list, std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  list += "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' || byte == '.' || byte == '_') {
      list += c;
    } else {
      list += '%';
      list += kHex[byte >> 4];
      list += kHex[byte & 0x0F];
    }
  }
  list += "\r\n";
}

using PathOf = std::function<std::string(std::uint32_t id)>;

QByteArray UriListOf(const std::vector<std::uint32_t>& ids, const PathOf& pathOf) {
  QByteArray list;
  list.reserve(static_cast<qsizetype>(ids.size()) * 64);
  for (const std::uint32_t id : ids)
    AppendFileUrl(list, pathOf(id));
  return list;
}

tamsor::Workspace& Window() {
  return MainForm->workspace();
}

void OpenWindows() {
  CreateForms();
  MainForm->askQuestion = [](const QString&) { return true; };
  MainForm->show();
  QCoreApplication::processEvents();
}

// Lets the operation that was just started run, and returns once its worker has
// ended and the window has taken every event it left behind (the list's repaint).
void PumpUntilIdle() {
  const auto deadline = Clock::now() + std::chrono::minutes(10);
  while (Window().runner.busy()) {
    Check(Clock::now() < deadline, "an operation did not end within ten minutes");
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CloseWindows() {
  PumpUntilIdle();
  DestroyForms();
  ReleaseFreedMemory();
}

// As from a file manager: the drag comes in over the list, then the drop.
double DropOnWindow(QMimeData& mime) {
  QWidget* list = MainForm->ListView1->viewport();
  const QPoint where(list->width() / 2, list->height() / 2);
  const auto start = Clock::now();
  QDragEnterEvent enter(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list, &enter);
  Check(enter.isAccepted(), "the window refused the drag");
  QDropEvent drop(QPointF(where), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list, &drop);
  PumpUntilIdle();
  return SecondsSince(start);
}

// Stores the code and starts the runner, as the commands do after their prompt.
double RunOnWindow(OperationCode code) {
  tamsor::Workspace& workspace = Window();
  Check(!workspace.runner.busy(), "an operation was still busy");
  workspace.currentOperation = code;
  const auto start = Clock::now();
  workspace.runner.Run();
  PumpUntilIdle();
  return SecondsSince(start);
}

// Untimed set-up: the paths go in through the slot a drop ends in.
void AddToWindow(std::vector<std::string> paths) {
  MainForm->AddDroppedPaths(std::move(paths));
  PumpUntilIdle();
}

QString CellText(int row, int column) {
  const auto& model = MainForm->model();
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

QString Shown(std::string_view bytes) {
  return tamsor::ui::DisplayText(bytes);
}

void CheckStatusBar(const std::string& expected) {
  Check(MainForm->StatusPanel->text() == Shown(expected),
        "status bar reads \"" + MainForm->StatusPanel->text().toStdString() + "\", not \"" +
            expected + "\"");
}

// Every row of a fresh drop, in the order of the drop, and the view showing all of them.
void CheckAddedRows(const FileList& rows, const std::vector<std::uint32_t>& ids,
                    const PathOf& pathOf, const char* where) {
  Check(rows.size() == ids.size(), std::string(where) + ": " + std::to_string(rows.size()) +
                                       " rows instead of " + std::to_string(ids.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FileEntry& row = rows[i];
    const std::string name = NameOf(ids[i]);
    if (row.path != pathOf(ids[i]) || row.title != name || row.newName != name ||
        !row.status.empty()) {
      Fail(std::string(where) + ": row " + std::to_string(i) + " holds \"" + row.path + "\", \"" +
           row.title + "\", \"" + row.newName + "\", \"" + row.status + "\"");
    }
  }
}

void CheckWindowAfterDrop(const std::vector<std::uint32_t>& ids, const PathOf& pathOf) {
  CheckAddedRows(Window().fileList, ids, pathOf, "drop onto the window");
  const int count = static_cast<int>(ids.size());
  Check(MainForm->model().rowCount() == count,
        "the list view's model has " + std::to_string(MainForm->model().rowCount()) + " rows");
  CheckStatusBar("Add complete");
  Check(MainForm->Label2->text() == QStringLiteral("File Count : %1").arg(count),
        "count label reads " + MainForm->Label2->text().toStdString());
  for (const int row : {0, count / 2, count - 1}) {
    const std::size_t i = static_cast<std::size_t>(row);
    Check(CellText(row, 0) == Shown(NameOf(ids[i])) && CellText(row, 3) == Shown(pathOf(ids[i])),
          "the view shows another row at " + std::to_string(row));
  }
}

// ---- the engine alone: the reference for the window's share ------------------------

class QuietHost : public tamsor::WindowHost {
 public:
  void SetStatusText(std::string_view text, bool /*repaintNow*/) override { status.assign(text); }
  void ResetProgress(std::size_t /*maximum*/) override {}
  void StepProgress() override {}
  void UpdateFileCount() override {}
  void BeginRowBatch() override {}
  void EndRowBatch() override {}
  void RepaintList() override {}
  std::optional<tamsor::IconHandle> SmallIconFor(const std::string& /*path*/) override {
    return tamsor::IconHandle{7};
  }
  std::string status;
};

// The same operation on the same rows, called directly: no window, no worker thread.
struct EngineAlone {
  explicit EngineAlone(tamsor::CodePage codePage)
      : workspace(
            host, inputs, inputs, [](const std::function<void()>& task) { task(); },
            tamsor::EngineOperations(), codePage) {}

  double Run(OperationCode code) {
    workspace.currentOperation = code;
    const tamsor::Operation run = tamsor::SelectOperation(code);
    const tamsor::OperationWorker worker(code);
    const auto start = Clock::now();
    run(workspace, worker);
    return SecondsSince(start);
  }

  QuietHost host;
  tamsor::FixedPreviewInputs inputs;
  tamsor::Workspace workspace;
};

// ---- drops ------------------------------------------------------------------------

void DropGroup(const Options& options) {
  const std::vector<std::uint32_t> ids = ShuffledIds(options.rows);
  std::unique_ptr<ScratchDir> folder;
  PathOf pathOf = AbsentPathOf;
  std::string kind = "paths naming nothing";
  if (options.realFiles) {
    folder = std::make_unique<ScratchDir>(options.dir);
    std::vector<std::string> names;
    names.reserve(ids.size());
    for (const std::uint32_t id : ids)
      names.push_back(NameOf(id));
    CreateEmptyFiles(folder->path(), names);
    pathOf = [base = folder->path() + "/"](std::uint32_t id) { return base + NameOf(id); };
    kind = "files in " + FileSystemName(folder->path());
  }
  const QByteArray uriList = UriListOf(ids, pathOf);

  std::vector<double> window, engine;
  long peak = 0;
  for (int run = 0; run < options.runs; ++run) {
    for (int step = 0; step < 2; ++step) {
      // Alternate which goes first, so that neither always meets a warmer cache.
      if ((step == 0) == (run % 2 == 0)) {
        OpenWindows();
        auto mime = std::make_unique<RawMimeData>(uriList);
        ReleaseFreedMemory();
        ResetPeakResident();
        window.push_back(DropOnWindow(*mime));
        peak = std::max(peak, PeakResidentKiB());
        mime.reset();  // the sender lets go of its data once the drop is taken
        CheckWindowAfterDrop(ids, pathOf);
        CloseWindows();
      } else {
        EngineAlone alone(tamsor::ui::DisplayCodePage());
        alone.workspace.pendingDrop = tamsor::platform::PathsFromUriList(
            std::string_view(uriList.constData(), static_cast<std::size_t>(uriList.size())));
        engine.push_back(alone.Run(operation::kAddDroppedFiles));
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
  row.target = ids.size() >= 1000000 ? Verdict("< 3 s", median < 3.0) : "-";
  Emit(row);
}

// ---- previews ---------------------------------------------------------------------

std::string ReplacedCaseless(std::string_view text, std::string_view lowerFind,
                             std::string_view replacement) {
  std::string result;
  for (std::size_t i = 0; i < text.size();) {
    bool found = i + lowerFind.size() <= text.size();
    for (std::size_t k = 0; found && k < lowerFind.size(); ++k) {
      found = std::tolower(static_cast<unsigned char>(text[i + k])) == lowerFind[k];
    }
    if (found) {
      result += replacement;
      i += lowerFind.size();
    } else {
      result += text[i++];
    }
  }
  return result;
}

std::string DigitRunsReplaced(std::string_view text, std::string_view replacement) {
  std::string result;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] >= '0' && text[i] <= '9') {
      while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
      result += replacement;
    } else {
      result += text[i++];
    }
  }
  return result;
}

std::string BeforeExtension(std::string_view name, std::string_view text) {
  const std::size_t dot = name.rfind('.');
  const std::size_t at = dot == std::string_view::npos ? name.size() : dot;
  return std::string(name.substr(0, at)).append(text).append(name.substr(at));
}

std::string ExtensionOf(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

struct Expected {
  std::string newName;
  bool ready;
};

struct Preview {
  std::string name;
  OperationCode code;
  tamsor::ReplaceInputs replace;  // what the find-and-replace dialog holds
  std::string addedText;          // what the add-text dialog holds
  std::function<Expected(const FileEntry& row, std::size_t index)> expect;
  bool afterTail = false;  // cancel: there must be a preview to throw away
};

const char kTailText[] = "_edit";

std::vector<Preview> Previews() {
  const std::string date = tamsor::TodayDateText();
  Check(!date.empty(), "no date text");
  const auto differs = [](const FileEntry& row, std::string name) {
    const bool ready = name != row.title;
    return Expected{std::move(name), ready};
  };
  return {
      {"preview: plain replace \"img\" -> \"pic\", any case",
       operation::kPreviewReplace,
       {"img", "pic", false},
       "",
       [differs](const FileEntry& row, std::size_t) {
         return differs(row, ReplacedCaseless(row.title, "img", "pic"));
       }},
      {"preview: pattern replace [0-9]+ -> #",
       operation::kPreviewRegexReplace,
       {"[0-9]+", "#", false},
       "",
       [differs](const FileEntry& row, std::size_t) {
         return differs(row, DigitRunsReplaced(row.title, "#"));
       }},
      {"preview: delete name",
       operation::kPreviewDeleteName,
       {},
       "",
       [](const FileEntry& row, std::size_t) {
         return Expected{ExtensionOf(row.path), true};
       }},
      {"preview: head text",
       operation::kPreviewAddHead,
       {},
       "new_",
       [differs](const FileEntry& row, std::size_t) { return differs(row, "new_" + row.title); }},
      {"preview: tail text",
       operation::kPreviewAddTail,
       {},
       kTailText,
       [differs](const FileEntry& row, std::size_t) {
         return differs(row, BeforeExtension(row.title, kTailText));
       }},
      {"preview: today's date",
       operation::kPreviewAddDate,
       {},
       date,
       [differs, date](const FileEntry& row, std::size_t) {
         return differs(row, BeforeExtension(row.title, date));
       }},
      {"preview: numbering",
       operation::kPreviewNumbering,
       {},
       "",
       [](const FileEntry& row, std::size_t index) {
         return Expected{std::to_string(index + 1) + "_" + row.title, true};
       }},
      {"cancel preview (after a tail preview)",
       operation::kCancelPreview,
       {},
       "",
       [](const FileEntry& row, std::size_t) {
         return Expected{row.title, false};
       },
       true},
  };
}

void CheckPreview(const FileList& rows, const Preview& preview, const char* where) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FileEntry& row = rows[i];
    const Expected expected = preview.expect(row, i);
    const std::string_view status = expected.ready ? tamsor::kStatusReady : tamsor::kStatusNone;
    if (row.newName != expected.newName || row.status != status) {
      Fail(preview.name + " (" + where + "): row " + std::to_string(i) + " \"" + row.title +
           "\" got \"" + row.newName + "\" / \"" + row.status + "\", expected \"" +
           expected.newName + "\" / \"" + std::string(status) + "\"");
    }
  }
}

// The dialog controls the previews read while they run, as the user left them.
void FillDialogs(const Preview& preview) {
  ReplaceForm->CheckBox1->setChecked(preview.code == operation::kPreviewRegexReplace);
  ReplaceForm->Edit1->setText(Shown(preview.replace.find));
  ReplaceForm->Edit2->setText(Shown(preview.replace.replacement));
  ReplaceForm->CheckBox2->setChecked(preview.replace.matchCase);
  if (preview.code == operation::kPreviewAddDate) {
    // The dialog opened for the date proposes today's date by itself.
    Window().currentOperation = preview.code;
    AddNameForm->FormShow();
    Check(AddNameForm->AddedTextNow() == preview.addedText,
          "the date dialog proposes another text");
  } else {
    AddNameForm->Edit1->setText(Shown(preview.addedText));
  }
}

// A list of `count` rows in the window, none of them previewed; the ids in drop order.
std::vector<std::uint32_t> FillWindow(std::size_t count) {
  std::vector<std::uint32_t> ids = ShuffledIds(count);
  std::vector<std::string> paths;
  paths.reserve(ids.size());
  for (const std::uint32_t id : ids)
    paths.push_back(AbsentPathOf(id));
  AddToWindow(std::move(paths));
  CheckAddedRows(Window().fileList, ids, AbsentPathOf, "filling the window");
  ReleaseFreedMemory();
  return ids;
}

void ResetRowsDirectly(FileList& rows) {
  for (FileEntry& row : rows) {
    row.newName = row.title;
    row.status = tamsor::kStatusNone;
  }
}

void PreviewsGroup(const Options& options) {
  OpenWindows();
  FillWindow(options.rows);
  EngineAlone alone(Window().codePage);
  const Preview tail = Previews()[4];

  for (const Preview& preview : Previews()) {
    if (preview.name.find(options.only) == std::string::npos)
      continue;
    std::vector<double> window, engine;
    long peak = 0;
    for (int run = 0; run < options.runs; ++run) {
      for (int step = 0; step < 2; ++step) {
        if ((step == 0) == (run % 2 == 0)) {
          RunOnWindow(operation::kCancelPreview);
          if (preview.afterTail) {
            FillDialogs(tail);
            RunOnWindow(operation::kPreviewAddTail);
            CheckPreview(Window().fileList, tail, "before cancel");
          }
          FillDialogs(preview);
          ResetPeakResident();
          window.push_back(RunOnWindow(preview.code));
          peak = std::max(peak, PeakResidentKiB());
          CheckPreview(Window().fileList, preview, "window");
          const QString shownName = CellText(0, 1);
          Check(shownName == Shown(Window().fileList[0].newName),
                "the view shows \"" + shownName.toStdString() + "\" as the first new name");
        } else {
          // The window's own rows, borrowed for a moment: no event is taken meanwhile.
          FileList& rows = alone.workspace.fileList;
          rows.swap(Window().fileList);
          ResetRowsDirectly(rows);
          if (preview.afterTail) {
            alone.inputs.addedText = tail.addedText;
            alone.Run(tail.code);
          }
          alone.inputs.replace = preview.replace;
          alone.inputs.addedText = preview.addedText;
          engine.push_back(alone.Run(preview.code));
          CheckPreview(rows, preview, "engine alone");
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
    row.ratio = RatioText(median / Median(engine));
    row.target = Verdict("< 0.3 s", median < 0.3);
    Emit(row);
  }
  CloseWindows();
}

// ---- sorting by a header click ------------------------------------------------------

// Back to the order of the drop (each row's icon entry is its own, in drop order),
// without a click, so that every timed sort starts from the same shuffled order.
void RestoreDropOrder() {
  FileList& rows = Window().fileList;
  std::sort(rows.begin(), rows.end(),
            [](const FileEntry& a, const FileEntry& b) { return a.iconIndex < b.iconIndex; });
  MainForm->model().RefreshAll();
}

void CheckSorted(const FileList& rows, int column, int direction, std::size_t count,
                 const char* where) {
  Check(rows.size() == count, std::string(where) + ": rows lost in sorting");
  std::vector<bool> seen(count + 2, false);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto icon = static_cast<std::size_t>(rows[i].iconIndex);
    Check(icon < seen.size() && !seen[icon], std::string(where) + ": a row came twice");
    seen[icon] = true;
    if (i == 0)
      continue;
    const int order = tamsor::CompareBytes(tamsor::ColumnText(rows[i - 1], column),
                                           tamsor::ColumnText(rows[i], column)) *
                      direction;
    // Equal keys keep the order they had before (the drop's order).
    if (order > 0 || (order == 0 && rows[i - 1].iconIndex > rows[i].iconIndex)) {
      Fail(std::string(where) + ": column " + std::to_string(column) + " out of order at row " +
           std::to_string(i));
    }
  }
}

void SortGroup(const Options& options) {
  OpenWindows();
  FillWindow(options.rows);
  // A preview that changes three rows in four, so that new names and statuses differ.
  const Preview replace = Previews()[0];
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
          MainForm->ListView1ColumnClick(column);
          QCoreApplication::processEvents();
          window.push_back(SecondsSince(start));
          peak = std::max(peak, PeakResidentKiB());
          // A second click on the same column sorts the other way; the header shows which.
          const int image = MainForm->model().HeaderImage(column);
          Check(image == tamsor::kSortArrowUp || image == tamsor::kSortArrowDown,
                "no sort arrow in the clicked header");
          CheckSorted(Window().fileList, column, image == tamsor::kSortArrowUp ? +1 : -1,
                      options.rows, "header click");
          Check(CellText(0, column) == Shown(tamsor::ColumnText(Window().fileList[0], column)),
                "the view does not show the sorted first row");
        } else {
          FileList& rows = Window().fileList;
          const auto start = Clock::now();
          tamsor::SortRows(rows, column, +1);
          engine.push_back(SecondsSince(start));
          CheckSorted(rows, column, +1, options.rows, "SortRows alone");
          MainForm->model().RefreshAll();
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
    row.target = Verdict("< 1 s", median < 1.0);
    Emit(row);
  }
  CloseWindows();
}

// ---- apply ------------------------------------------------------------------------

std::string RenamedName(std::uint32_t id) {
  return BeforeExtension(NameOf(id), "_r");
}

void CheckRenamedOnDisk(const std::string& dir, const std::vector<std::string>& expected,
                        const char* who) {
  if (ListNames(dir) != expected)
    Fail(std::string(who) + ": the names on disk are not the renamed names");
}

// Before a timed rename run: what the steps before left to the system (written pages,
// the freeing of the last run's hundred thousand removed files, a peer's exit) is done
// first, so that it is charged to none of the three.
void Settle() {
  ::sync();
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

struct Spawned {
  double seconds = 0;
  long peakKiB = 0;
};

// Runs a program to its end, with nothing on its input and its output kept quiet.
Spawned SpawnAndWait(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& arg : command)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Check(spawned == 0, "cannot start " + command[0] + " (scripts/deps installs it)");
  int status = 0;
  rusage usage{};
  Check(wait4(pid, &status, 0, &usage) == pid, "lost " + command[0]);
  Spawned result{SecondsSince(start), usage.ru_maxrss};
  Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, command[0] + " failed");
  return result;
}

// Starts the peer from a small helper process made before the window exists. A
// program's peak resident size includes the process it was started from, up to its
// exec; started from the benchmark itself, mmv would be charged with the window and
// its rows. The helper times each run around the start and the wait, as before.
class PeerLauncher {
 public:
  PeerLauncher() {
    int toHelper[2], fromHelper[2];
    Check(::pipe(toHelper) == 0 && ::pipe(fromHelper) == 0, "pipe");
    pid_ = ::fork();
    Check(pid_ >= 0, "fork");
    if (pid_ == 0) {
      ::close(toHelper[1]);
      ::close(fromHelper[0]);
      Serve(toHelper[0], fromHelper[1]);
      ::_exit(0);
    }
    ::close(toHelper[0]);
    ::close(fromHelper[1]);
    toHelper_ = toHelper[1];
    fromHelper_ = fromHelper[0];
  }
  ~PeerLauncher() {
    ::close(toHelper_);
    ::close(fromHelper_);
    ::waitpid(pid_, nullptr, 0);
  }
  PeerLauncher(const PeerLauncher&) = delete;
  PeerLauncher& operator=(const PeerLauncher&) = delete;

  // mmv renaming every "<name>.<ext>" in `folder` to "<name>_r.<ext>".
  Spawned RenameWithMmv(const std::string& folder) {
    const std::string request = folder + "\n";
    Check(
        ::write(toHelper_, request.data(), request.size()) == static_cast<ssize_t>(request.size()),
        "the helper that starts mmv is gone");
    const std::string reply = ReadLine(fromHelper_);
    Spawned done;
    Check(std::sscanf(reply.c_str(), "%lf %ld", &done.seconds, &done.peakKiB) == 2,
          "mmv failed (see above)");
    return done;
  }

 private:
  static std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
      line += c;
    return line;
  }

  static void Serve(int requests, int replies) {
    for (std::string folder; !(folder = ReadLine(requests)).empty();) {
      const Spawned done = SpawnAndWait({"mmv", folder + "/*.*", folder + "/#1_r.#2"});
      char reply[64];
      const int length =
          std::snprintf(reply, sizeof reply, "%.9f %ld\n", done.seconds, done.peakKiB);
      if (::write(replies, reply, static_cast<std::size_t>(length)) != length)
        return;
    }
  }

  pid_t pid_ = -1;
  int toHelper_ = -1;
  int fromHelper_ = -1;
};

PeerLauncher* peerLauncher = nullptr;  // made in main, before Qt starts threads

void ApplyGroup(const Options& options) {
  const std::vector<std::uint32_t> ids = ShuffledIds(options.rows);
  std::vector<std::string> names, renamed;
  for (const std::uint32_t id : ids) {
    names.push_back(NameOf(id));
    renamed.push_back(RenamedName(id));
  }
  std::sort(renamed.begin(), renamed.end());
  const std::string fileSystem = FileSystemName(options.dir);

  std::vector<double> window, bare, mmv;
  long windowPeak = 0, mmvPeak = 0;
  const Preview tail{"tail", operation::kPreviewAddTail, {}, "_r", nullptr};
  for (int run = 0; run < options.runs; ++run) {
    for (int step = 0; step < 3; ++step) {
      // Each of the three goes first, second and last in turn.
      const int which = (step + run) % 3;
      static const std::array<const char*, 3> kWho = {"window", "loop", "mmv"};
      if (std::string(kWho[static_cast<std::size_t>(which)]).find(options.only) ==
          std::string::npos) {
        continue;
      }
      ScratchDir folder(options.dir);
      CreateEmptyFiles(folder.path(), names);
      std::vector<std::string> from, to;
      for (const std::uint32_t id : ids) {
        from.push_back(folder.path() + "/" + NameOf(id));
        to.push_back(folder.path() + "/" + RenamedName(id));
      }
      if (which == 0) {
        OpenWindows();
        AddToWindow(from);
        FillDialogs(tail);
        RunOnWindow(operation::kPreviewAddTail);
        Settle();
        ResetPeakResident();
        window.push_back(RunOnWindow(operation::kApplyRenames));
        windowPeak = std::max(windowPeak, PeakResidentKiB());
        CheckStatusBar("Result - Success : " + std::to_string(ids.size()) + ", Fail : 0, Skip : 0");
        const FileList& rows = Window().fileList;
        Check(rows.size() == ids.size(), "apply: rows lost");
        for (std::size_t i = 0; i < rows.size(); ++i) {
          if (rows[i].status != tamsor::kStatusSuccess || rows[i].title != RenamedName(ids[i]) ||
              rows[i].newName != rows[i].title || rows[i].path != to[i]) {
            Fail("apply: row " + std::to_string(i) + " reads \"" + rows[i].title + "\", \"" +
                 rows[i].status + "\", \"" + rows[i].path + "\"");
          }
        }
        CheckRenamedOnDisk(folder.path(), renamed, "apply");
        CloseWindows();
      } else if (which == 1) {
        Settle();
        const auto start = Clock::now();
        for (std::size_t i = 0; i < from.size(); ++i) {
          if (::renameat2(AT_FDCWD, from[i].c_str(), AT_FDCWD, to[i].c_str(), RENAME_NOREPLACE) !=
              0) {
            Fail("renameat2 " + from[i] + ": " + std::strerror(errno));
          }
        }
        bare.push_back(SecondsSince(start));
        CheckRenamedOnDisk(folder.path(), renamed, "renameat2 loop");
      } else {
        Settle();
        // The same renames by pattern: every "<name>.<ext>" to "<name>_r.<ext>".
        const Spawned done = peerLauncher->RenameWithMmv(folder.path());
        mmv.push_back(done.seconds);
        mmvPeak = std::max(mmvPeak, done.peakKiB);
        CheckRenamedOnDisk(folder.path(), renamed, "mmv");
      }
    }
  }
  LogRuns("apply, window", window);
  LogRuns("apply, renameat2 loop", bare);
  LogRuns("apply, mmv", mmv);
  const double median = Median(window);
  const double limit = Median(bare);
  const double peer = Median(mmv);
  const std::string where = " (" + fileSystem + ")";
  Emit({"apply: renames through the window" + where, ids.size(), SecondsText(median),
        MiBText(windowPeak), "bare renameat2 loop", SecondsText(limit), RatioText(median / limit),
        Verdict("<= 1.2x the loop, < mmv", median <= 1.2 * limit && median < peer)});
  Emit({"  peer: mmv renaming the same files" + where, ids.size(), SecondsText(peer),
        MiBText(mmvPeak), "bare renameat2 loop", SecondsText(limit), RatioText(peer / limit), "-"});
}

// ---- memory -----------------------------------------------------------------------

// What the rows hold themselves: the entries, the icon entries, and every text too
// long to sit inside its string, as the allocator rounds it.
double RowsOwnBytes(const tamsor::Workspace& workspace) {
  const auto heap = [](const std::string& text) -> double {
    if (text.capacity() <= 15)
      return 0;
    return static_cast<double>(std::max<std::size_t>(32, (text.capacity() + 1 + 8 + 15) / 16 * 16));
  };
  double bytes = static_cast<double>(workspace.fileList.capacity() * sizeof(FileEntry)) +
                 static_cast<double>(workspace.icons.capacity() * sizeof(tamsor::IconHandle));
  for (const FileEntry& row : workspace.fileList)
    bytes += heap(row.title) + heap(row.newName) + heap(row.status) + heap(row.path);
  return bytes;
}

void MemoryGroup(const Options& options) {
  OpenWindows();
  for (int i = 0; i < 10; ++i)
    QCoreApplication::processEvents();
  ReleaseFreedMemory();
  const long empty = ResidentKiB();

  const std::vector<std::uint32_t> ids = ShuffledIds(options.rows);
  auto mime = std::make_unique<RawMimeData>(UriListOf(ids, AbsentPathOf));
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
  std::fprintf(stderr, "    a row: %zu bytes of entry; list capacity %zu, icon list capacity %zu\n",
               sizeof(FileEntry), Window().fileList.capacity(), Window().icons.capacity());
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

// ---- scrolling --------------------------------------------------------------------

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
  QTableView* view = MainForm->ListView1;
  ScrollTimes times;
  std::vector<double> steps;
  constexpr int kJumps = 200;
  for (int jump = 0; jump <= kJumps; ++jump) {
    // The last row first, then rows spread over the list in a jumping order.
    const std::size_t target =
        jump == 0 ? count - 1 : (static_cast<std::size_t>(jump) * 7919 * 104729) % count;
    const QModelIndex index = MainForm->model().index(static_cast<int>(target), 0);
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

// ---- the suite --------------------------------------------------------------------

struct Job {
  std::string group;
  std::size_t rows;
  bool realFiles;
  std::string dir;
  std::string title;  // what the progress line says
};

std::vector<TableRow> RunJob(const Job& job, int runs) {
  std::vector<std::string> args = {
      "/proc/self/exe",         "--group", job.group,           "--rows",
      std::to_string(job.rows), "--runs",  std::to_string(runs)};
  if (job.realFiles)
    args.push_back("--real-files");
  if (!job.dir.empty()) {
    args.push_back("--dir");
    args.push_back(job.dir);
  }
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  Check(::pipe(pipeFds) == 0, "pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  Check(posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ) == 0,
        "cannot start a case");
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);

  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0)
      output.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR)
      break;
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "FAILED: %s\n", job.title.c_str());
    std::exit(1);
  }
  std::vector<TableRow> rows;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos)
      end = output.size();
    TableRow row;
    if (ParseRow(output.substr(start, end - start), row))
      rows.push_back(row);
    start = end + 1;
  }
  return rows;
}

void PrintTable(const std::vector<TableRow>& rows) {
  const std::vector<std::string> header = {"operation", "rows",        "median", "peak RSS",
                                           "reference", "ref. median", "ratio",  "target"};
  std::vector<std::vector<std::string>> cells;
  for (const TableRow& row : rows) {
    cells.push_back({row.operation, row.rows == 0 ? "-" : Grouped(row.rows), row.median, row.peak,
                     row.reference, row.referenceMedian, row.ratio, row.target});
  }
  std::vector<std::size_t> widths;
  for (const std::string& title : header)
    widths.push_back(title.size());
  for (const auto& line : cells) {
    for (std::size_t i = 0; i < line.size(); ++i)
      widths[i] = std::max(widths[i], line[i].size());
  }
  const auto print = [&](const std::vector<std::string>& line) {
    std::printf("|");
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Counts and figures line up on the right.
      const bool right = i == 1 || i == 2 || i == 3 || i == 5 || i == 6;
      std::printf(right ? " %*s |" : " %-*s |", static_cast<int>(widths[i]), line[i].c_str());
    }
    std::printf("\n");
  };
  print(header);
  std::printf("|");
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const bool right = i == 1 || i == 2 || i == 3 || i == 5 || i == 6;
    std::printf("%s%s|", std::string(widths[i] + 1, '-').c_str(), right ? ":" : "-");
  }
  std::printf("\n");
  for (const auto& line : cells)
    print(line);
}

int RunSuite(const Options& options) {
  const std::size_t million = options.smoke ? 10000 : 1000000;
  const std::size_t hundredThousand = options.smoke ? 10000 : 100000;
  const int runs = options.smoke ? 1 : options.runs;
  std::vector<Job> jobs = {
      {"drop", 10000, true, "/dev/shm", "drop of 10,000 files"},
      {"drop", hundredThousand, true, "/dev/shm", "drop of " + Grouped(hundredThousand) + " files"},
      {"drop", million, false, "", "drop of " + Grouped(million) + " paths"},
      {"scroll", million, false, "", "scrolling"},
      {"previews", million, false, "", "previews"},
      {"sort", million, false, "", "sorting"},
      {"apply", hundredThousand, false, "/dev/shm", "apply in /dev/shm"},
      {"apply", hundredThousand, false, options.diskDir, "apply in " + options.diskDir},
      {"memory", million, false, "", "memory"},
  };
  if (options.smoke)
    jobs.erase(jobs.begin() + 1, jobs.begin() + 3);  // one drop of 10,000 is enough

  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::fprintf(stderr, "Tamsor Renamer benchmark: %ld cores, load average %.2f at the start%s\n",
               sysconf(_SC_NPROCESSORS_ONLN), load[0],
               options.smoke ? " (smoke run: 10,000 rows, one run, no targets)" : "");
  std::vector<TableRow> table;
  for (const Job& job : jobs) {
    std::fprintf(stderr, "  %s ...\n", job.title.c_str());
    const auto start = Clock::now();
    for (TableRow& row : RunJob(job, runs)) {
      if (options.smoke)
        row.target = "-";
      table.push_back(std::move(row));
    }
    // Other work on the machine shows in the figures; the load says how much there was.
    getloadavg(load, 3);
    std::fprintf(stderr, "  %s: %.0f s, load average %.2f\n", job.title.c_str(),
                 SecondsSince(start), load[0]);
  }
  getloadavg(load, 3);
  std::printf("\n");
  PrintTable(table);
  std::printf("\nMedian of %d run%s per figure; load average %.2f at the end.\n", runs,
              runs == 1 ? "" : "s", load[0]);
  return 0;
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: tamsor_bench [--smoke] [--runs N] [--disk-dir DIR]\n"
               "       tamsor_bench --group drop|scroll|previews|sort|apply|memory --rows N\n"
               "                    [--runs N] [--real-files] [--dir DIR] [--only TEXT]\n");
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc)
        Usage();
      return argv[++i];
    };
    if (arg == "--smoke") {
      options.smoke = true;
    } else if (arg == "--runs") {
      options.runs = std::max(1, std::atoi(value().c_str()));
    } else if (arg == "--disk-dir") {
      options.diskDir = value();
    } else if (arg == "--group") {
      options.group = value();
    } else if (arg == "--rows") {
      options.rows = std::strtoull(value().c_str(), nullptr, 10);
    } else if (arg == "--real-files") {
      options.realFiles = true;
    } else if (arg == "--dir") {
      options.dir = value();
    } else if (arg == "--only") {
      options.only = value();
    } else {
      Usage();
    }
  }
  if (!options.group.empty() && options.rows == 0)
    Usage();
  return options;
}

void QuietQt(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
  // The offscreen platform's notes about what it cannot do are no result.
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "Qt: %s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (options.group.empty())
    return RunSuite(options);

  std::unique_ptr<PeerLauncher> launcher;
  if (options.group == "apply") {
    launcher = std::make_unique<PeerLauncher>();
    peerLauncher = launcher.get();
  }
  // The window is drawn offscreen: the same code, with no display to wait for.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietQt);
  // As the program starts: the names are shown in the locale's character set.
  std::setlocale(LC_ALL, "");
  const tamsor::CodePage codePage = tamsor::CodePageFromLocale();
  // Apply writes its journal as it does for a user, on the disk, in a folder that is
  // removed afterwards.
  QTemporaryDir state(QDir::homePath() + QStringLiteral("/.cache/tamsor-bench-state-XXXXXX"));
  qputenv("XDG_STATE_HOME", state.path().toUtf8());
  QApplication application(argc, argv);
  tamsor::ui::SetDisplayCodePage(codePage);
  if (options.group == "drop") {
    DropGroup(options);
  } else if (options.group == "scroll") {
    ScrollGroup(options);
  } else if (options.group == "previews") {
    PreviewsGroup(options);
  } else if (options.group == "sort") {
    SortGroup(options);
  } else if (options.group == "apply") {
    ApplyGroup(options);
  } else if (options.group == "memory") {
    MemoryGroup(options);
  } else {
    Usage();
  }
  return 0;
}
