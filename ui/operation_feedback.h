#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_list.h"
#include "core/window_host.h"
#include "ui/status_line.h"

class QLabel;
class QProgressBar;

namespace tamsor::ui {

class FileListModel;
class IconTable;
class LivePreview;

// What the main window shows of the operations as they run: the status text, the
// progress bar and the count below the list, painted at most ten times a second while
// an operation holds the window's thread; the rows the operations add and change; and
// the icons of added items. The operations reach it as their tamsor::WindowHost, the
// dialogs as their StatusLine.
class OperationFeedback final : public tamsor::WindowHost, public StatusLine {
 public:
  OperationFeedback(QLabel& statusLabel, QProgressBar& progressBar, QLabel& fileCountLabel,
                    IconTable& icons);
  OperationFeedback(const OperationFeedback&) = delete;
  OperationFeedback& operator=(const OperationFeedback&) = delete;

  // The rows and the list's model of them. The workspace that holds the rows is made
  // with this object as its window, so they come afterwards.
  void ShowRows(FileListModel& model, const tamsor::FileList& rows);
  // What reads the rows beside the operations while a preview's dialog is open; none
  // once it is gone.
  void ReadBeside(LivePreview* live) { live_ = live; }

  // Runs an operation handed over by the runner's worker, on the window's thread, and
  // paints what it left unpainted once it has ended.
  void RunHandedOver(const std::function<void()>& task);

  // The count below the list, from the rows now listed, at once (outside an operation).
  void ShowFileCount();

  // Why the list's current row failed, or would fail, shown in place of the status text
  // while that row is current; an empty reason gives the status text back. The next
  // status text takes the place of a reason shown.
  void ShowRowReason(const QString& reason);

  // tamsor::WindowHost, and the StatusLine of the dialogs
  void SetStatusText(std::string_view text, bool repaintNow) override;
  void ResetProgress(std::size_t maximum) override;
  void StepProgress() override;
  void KeepShowingProgress() override;
  void UpdateFileCount() override;
  void BeginRowBatch() override;
  void EndRowBatch() override;
  void RepaintList() override;
  std::optional<tamsor::IconHandle> SmallIconFor(std::string_view path,
                                                 tamsor::platform::EntryKind kind) override;

 private:
  void PaintProgressIfDue();
  void FlushProgress(bool repaintNow);

  QLabel& statusLabel_;
  QString statusText_;  // the last status text, shown again when no reason is
  QProgressBar& progressBar_;
  QLabel& fileCountLabel_;
  IconTable& icons_;
  FileListModel* model_ = nullptr;
  const tamsor::FileList* rows_ = nullptr;
  LivePreview* live_ = nullptr;

  QElapsedTimer paintClock_;
  int stepsSinceClock_ = 0;
  int progressPosition_ = 0;
  bool progressPending_ = false;
  bool countPending_ = false;
};

}  // namespace tamsor::ui
