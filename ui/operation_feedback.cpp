#include "ui/operation_feedback.h"

#include <QLabel>
#include <QProgressBar>
#include <limits>

#include "ui/engine_entry.h"
#include "ui/file_list_model.h"
#include "ui/icons.h"
#include "ui/live_preview.h"

namespace tamsor::ui {
namespace {

// While an operation holds the thread, the progress bar and the count label are
// painted at most this often: a drop of many paths still shows both running up,
// without spending its time on a repaint per path. Ten times a second, not sixty:
// the style draws the bar afresh for every value (about half a millisecond), and the
// memory that drawing runs through evicts what the rename calls were using, so at
// sixty a second an apply in tmpfs took a third longer than the renames alone.
constexpr qint64 kPaintIntervalMs = 100;
constexpr int kStepsPerClockRead = 16;

int ClampToInt(std::size_t value) {
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
  return static_cast<int>(value < kMax ? value : kMax);
}

QString StatusText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

OperationFeedback::OperationFeedback(QLabel& statusLabel, QProgressBar& progressBar,
                                     QLabel& fileCountLabel, IconTable& icons)
    : statusLabel_(statusLabel),
      progressBar_(progressBar),
      fileCountLabel_(fileCountLabel),
      icons_(icons) {}

void OperationFeedback::ShowRows(FileListModel& model, const tamsor::FileList& rows) {
  model_ = &model;
  rows_ = &rows;
}

void OperationFeedback::RunHandedOver(const std::function<void()>& task) {
  // The rows a preview's dialog showed until its OK give way to what the operation makes.
  if (live_ != nullptr)
    live_->StopReading();
  if (model_ != nullptr)
    model_->DropTentative();
  paintClock_.invalidate();
  RunInEngine(task);
  FlushProgress(false);
  paintClock_.invalidate();
}

void OperationFeedback::ShowFileCount() {
  if (rows_ != nullptr)
    fileCountLabel_.setText(StatusText(tamsor::FileCountText(rows_->size())));
}

void OperationFeedback::ShowRowReason(const QString& reason) {
  statusLabel_.setText(reason.isEmpty() ? statusText_ : reason);
}

void OperationFeedback::SetStatusText(std::string_view text, bool repaintNow) {
  statusText_ = StatusText(text);
  statusLabel_.setText(statusText_);
  if (repaintNow)
    statusLabel_.repaint();
  BackToEngine();
}

void OperationFeedback::ResetProgress(std::size_t maximum) {
  progressPosition_ = 0;
  progressPending_ = false;
  // A range of 0..0 would make the bar run as "busy"; an empty run shows an empty bar.
  progressBar_.setRange(0, maximum == 0 ? 1 : ClampToInt(maximum));
  progressBar_.setValue(0);
  progressBar_.repaint();
  BackToEngine();
}

void OperationFeedback::StepProgress() {
  if (progressPosition_ < std::numeric_limits<int>::max())
    ++progressPosition_;
  progressPending_ = true;
  PaintProgressIfDue();
}

void OperationFeedback::KeepShowingProgress() {
  if (paintClock_.isValid() && paintClock_.elapsed() < kPaintIntervalMs)
    return;
  FlushProgress(true);
  paintClock_.start();
}

void OperationFeedback::UpdateFileCount() {
  countPending_ = true;
  PaintProgressIfDue();
}

void OperationFeedback::PaintProgressIfDue() {
  if (paintClock_.isValid()) {
    // Reading the clock costs about as much as a step of a fast operation, so it is
    // read every few steps only.
    if (++stepsSinceClock_ < kStepsPerClockRead)
      return;
    stepsSinceClock_ = 0;
    if (paintClock_.elapsed() < kPaintIntervalMs)
      return;
  }
  FlushProgress(true);
  paintClock_.start();
}

void OperationFeedback::FlushProgress(bool repaintNow) {
  if (progressPending_) {
    progressPending_ = false;
    progressBar_.setValue(progressPosition_);
    if (repaintNow)
      progressBar_.repaint();
  }
  if (countPending_) {
    countPending_ = false;
    ShowFileCount();
    if (repaintNow)
      fileCountLabel_.repaint();
  }
  BackToEngine();
}

void OperationFeedback::BeginRowBatch() {
  if (model_ != nullptr)
    model_->BeginBatch();
}

void OperationFeedback::EndRowBatch() {
  if (model_ != nullptr)
    model_->EndBatch();
  BackToEngine();
}

void OperationFeedback::RepaintList() {
  if (model_ != nullptr)
    model_->RefreshAll();
  BackToEngine();
}

std::optional<tamsor::IconHandle> OperationFeedback::SmallIconFor(
    std::string_view path, tamsor::platform::EntryKind kind) {
  std::optional<tamsor::IconHandle> icon = icons_.ForPath(path, kind);
  BackToEngine();
  return icon;
}

}  // namespace tamsor::ui
