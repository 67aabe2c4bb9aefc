/*
 * Drives the main window for the benchmark cases and checks what it shows afterwards. One owning
 * pointer holds the window: OpenWindows fills it, CloseWindows empties it, and the helpers that
 * need a window in between reach it through DrivenWindow. A timed step starts the clock, sets the
 * operation off, pumps until the runner is idle and reads the clock, so the row checks stay
 * outside the figure. EngineAlone runs the same operations on a workspace of its own, for the
 * reference figures.
 */
#include "bench/bench_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMimeData>
#include <QTableView>
#include <chrono>
#include <memory>

#include "app/startup.h"
#include "bench/bench_support.h"
#include "operations/operation_table.h"
#include "platform/vector_state.h"
#include "tests/support/window_driver.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"
#include "ui/text_codec.h"

namespace bench {

using tamsor::FileList;

namespace {

// The program's windows, made as the program makes them.
std::unique_ptr<tamsor::ui::MainWindow> openWindow;

}  // namespace

QByteArray UriListOf(const std::vector<std::uint32_t>& ids, const PathOf& pathOf) {
  return tamsor::test::FileUriList(ids.size(), [&](std::size_t i) { return pathOf(ids[i]); });
}

// Called before OpenWindows or after CloseWindows, this ends the suite with a message instead of
// dereferencing null.
tamsor::ui::MainWindow& DrivenWindow() {
  Check(openWindow != nullptr, "no window is open");
  return *openWindow;
}

tamsor::Workspace& Window() {
  return DrivenWindow().workspace();
}

void OpenWindows() {
  openWindow = tamsor::app::MakeWindows();
  // Questions are answered with true at once, so that no run waits for someone at the keyboard.
  openWindow->askQuestion = [](const QString&, tamsor::ui::DefaultAnswer) { return true; };
  openWindow->show();
  // Handles the events that showing the window queued, which would otherwise fall into the first
  // timed step.
  QCoreApplication::processEvents();
}

void PumpUntilIdle() {
  // A short nap between rounds: the figures are as fine as the pump's rhythm.
  Check(tamsor::test::PumpUntilIdle(Window().runner, std::chrono::minutes(10),
                                    std::chrono::microseconds(50)),
        "an operation did not end within ten minutes");
}

// The order matters: the pump lets a running operation end before its window is destroyed, and the
// heap can go back to the system only after the window has freed it.
void CloseWindows() {
  PumpUntilIdle();
  openWindow.reset();
  ReleaseFreedMemory();
}

// The clock starts before the drag enters, so the figure holds the drag, the drop and the adding
// that follows. Separate checks tell a refused drag from a refused drop.
double DropOnWindow(const QMimeData& mime) {
  QWidget* list = DrivenWindow().fileList->viewport();
  const auto start = Clock::now();
  const tamsor::test::DropOutcome drop = tamsor::test::DropOnto(*list, mime, Qt::CopyAction);
  Check(drop.dragAccepted, "the window refused the drag");
  Check(drop.dropAccepted, "the window refused the drop");
  PumpUntilIdle();
  return SecondsSince(start);
}

double RunOnWindow(tamsor::OperationCode code) {
  tamsor::Workspace& workspace = Window();
  Check(!workspace.runner.busy(), "an operation was still busy");
  const auto start = Clock::now();
  Check(workspace.runner.TryRun({code}), "the runner refused the operation");
  PumpUntilIdle();
  return SecondsSince(start);
}

void AddToWindow(std::vector<std::string> paths) {
  DrivenWindow().AddDroppedPaths(paths);
  PumpUntilIdle();
}

// Call it on an empty list: the check compares the whole list with the new ids, not just the rows
// added here.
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

QString CellText(int row, int column) {
  const auto& model = DrivenWindow().model();
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

QString Shown(std::string_view bytes) {
  return tamsor::ui::DisplayText(bytes);
}

void CheckStatusBar(const std::string& expected) {
  Check(DrivenWindow().statusLabel->text() == Shown(expected),
        "status bar reads \"" + DrivenWindow().statusLabel->text().toStdString() + "\", not \"" +
            expected + "\"");
}

// Row i must belong to ids[i], so a lost, doubled or reordered row is caught. Title and new name
// must both be the part after the last slash: "/nonexistent/Pictures/2019-07/IMG_00012345.jpg"
// gives "IMG_00012345.jpg". The first wrong row ends the suite.
void CheckAddedRows(const FileList& rows, const std::vector<std::uint32_t>& ids,
                    const PathOf& pathOf, const char* where) {
  Check(rows.size() == ids.size(), std::string(where) + ": " + std::to_string(rows.size()) +
                                       " rows instead of " + std::to_string(ids.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FileList::ConstRow row = rows[i];
    const std::string path = pathOf(ids[i]);
    const std::string name = path.substr(path.rfind('/') + 1);
    if (row.path() != path || row.title() != name || row.newName() != name ||
        row.status() != tamsor::RowStatus::kNone) {
      Fail(std::string(where) + ": row " + std::to_string(i) + " holds \"" +
           std::string(row.path()) + "\", \"" + std::string(row.title()) + "\", \"" +
           std::string(row.newName()) + "\", \"" + std::string(row.statusText()) + "\"");
    }
  }
}

void CheckWindowAfterDrop(const std::vector<std::uint32_t>& ids, const PathOf& pathOf) {
  CheckAddedRows(Window().fileList, ids, pathOf, "drop onto the window");
  const int count = static_cast<int>(ids.size());
  Check(DrivenWindow().model().rowCount() == count,
        "the list view's model has " + std::to_string(DrivenWindow().model().rowCount()) + " rows");
  CheckStatusBar("Add complete");
  Check(DrivenWindow().fileCountLabel->text() == QStringLiteral("File Count : %1").arg(count),
        "count label reads " + DrivenWindow().fileCountLabel->text().toStdString());
  // Samples the first, middle and last row, for 7 rows 0, 3 and 6; the full comparison was made on
  // the list above.
  for (const int row : {0, count / 2, count - 1}) {
    const std::string path = pathOf(ids[static_cast<std::size_t>(row)]);
    Check(CellText(row, 0) == Shown(path.substr(path.rfind('/') + 1)) &&
              CellText(row, 3) == Shown(path),
          "the view shows another row at " + std::to_string(row));
  }
}

// Tasks handed to the workspace run at once on the calling thread. The members host and inputs are
// declared before workspace, so they exist when it is built from them; keep that order.
EngineAlone::EngineAlone(tamsor::CodePage codePage)
    : workspace(
          host, inputs, inputs, [](const std::function<void()>& task) { task(); },
          tamsor::EngineOperations(), codePage) {
  workspace.caseInputs = &inputs;
}

double EngineAlone::Run(tamsor::Command command) {
  const tamsor::Operation run = tamsor::SelectOperation(command.code);
  const tamsor::OperationWorker worker(command);
  // As the window enters the engine for every operation (see
  // platform::ClearUpperVectorState).
  tamsor::platform::ClearUpperVectorState();
  // The operation was looked up and its worker built before this point, so the figure holds the
  // operation alone.
  const auto start = Clock::now();
  run(workspace, worker);
  return SecondsSince(start);
}

}  // namespace bench
