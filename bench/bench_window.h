#pragma once

// The program's windows as the cases drive them, through the window driver the window
// tests use, and the engine alone beside them as the reference for the window's share.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_list.h"
#include "core/preview_inputs.h"
#include "core/window_host.h"
#include "core/workspace.h"
#include "operations/operation_table.h"
#include "platform/code_page.h"

class QMimeData;

namespace tamsor::ui {
class MainWindow;
}

namespace bench {

// The path of item `id` in a case: one that names nothing, or a file it made.
using PathOf = std::function<std::string(std::uint32_t id)>;

// The text/uri-list a file manager sends for the items, in the order given.
QByteArray UriListOf(const std::vector<std::uint32_t>& ids, const PathOf& pathOf);

// The main window the cases drive, while it is open, and its rows.
tamsor::ui::MainWindow& DrivenWindow();
tamsor::Workspace& Window();

void OpenWindows();
// Lets the operation that was just started run, and returns once its worker has
// ended and the window has taken every event it left behind (the list's repaint).
void PumpUntilIdle();
void CloseWindows();

// As from a file manager: the drag comes in over the list, then the drop. Timed to the
// end of the adding.
double DropOnWindow(const QMimeData& mime);
// Starts the operation through the runner, as the commands do after their prompt; timed
// to the end of the operation.
double RunOnWindow(tamsor::OperationCode code);
// Untimed set-up: the paths go in through the slot a drop ends in.
void AddToWindow(std::vector<std::string> paths);
// A list of `count` rows in the window, none of them previewed; the ids in drop order.
std::vector<std::uint32_t> FillWindow(std::size_t count);

QString CellText(int row, int column);
// Bytes as the list shows them.
QString Shown(std::string_view bytes);

void CheckStatusBar(const std::string& expected);
// Every row of a fresh drop, in the order of the drop.
void CheckAddedRows(const tamsor::FileList& rows, const std::vector<std::uint32_t>& ids,
                    const PathOf& pathOf, const char* where);
// The same in the window, and the view showing all of them.
void CheckWindowAfterDrop(const std::vector<std::uint32_t>& ids, const PathOf& pathOf);

class QuietHost : public tamsor::WindowHost {
 public:
  void SetStatusText(std::string_view text, bool /*repaintNow*/) override { status.assign(text); }
  void ResetProgress(std::size_t /*maximum*/) override {}
  void StepProgress() override {}
  void KeepShowingProgress() override {}
  void UpdateFileCount() override {}
  void BeginRowBatch() override {}
  void EndRowBatch() override {}
  void RepaintList() override {}
  std::optional<tamsor::IconHandle> SmallIconFor(std::string_view /*path*/,
                                                 tamsor::platform::EntryKind /*kind*/) override {
    return tamsor::IconHandle{7};
  }
  std::string status;
};

// The same operation on the same rows, called directly: no window, no worker thread.
struct EngineAlone {
  explicit EngineAlone(tamsor::CodePage codePage);

  // Runs the command's operation to its end and says how long it took.
  double Run(tamsor::Command command);

  QuietHost host;
  tamsor::FixedPreviewInputs inputs;
  tamsor::Workspace workspace;
};

}  // namespace bench
