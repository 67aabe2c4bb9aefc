#include "ui/folder_walk.h"

#include <QLocale>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "core/operation_runner.h"
#include "operations/operation_table.h"

namespace tamsor::ui {
namespace {

constexpr int kPollMs = 50;

}  // namespace

// What the window and the walk's thread share; the thread holds it as long as it runs.
struct FolderWalk::Shared {
  std::atomic<std::size_t> found{0};
  std::atomic<bool> stop{false};
  std::mutex lock;
  bool done = false;  // under `lock`, with `result`
  tamsor::WalkResult result;
};

FolderWalk::FolderWalk(QWidget& window, tamsor::OperationRunner& runner, const WalkFolders& walk,
                       std::vector<std::string> paths, const tamsor::WalkOptions& options,
                       int quietMs)
    : QObject(&window),
      window_(window),
      runner_(runner),
      shared_(std::make_shared<Shared>()),
      quietMs_(quietMs) {
  // Not joined: a folder on a stalled disk must not hold up the window or its end.
  std::thread([shared = shared_, walk, paths = std::move(paths), options] {
    tamsor::WalkResult result = walk(paths, options, [&shared](std::size_t found) {
      shared->found.store(found, std::memory_order_relaxed);
      return shared->stop.load(std::memory_order_relaxed);
    });
    const std::lock_guard<std::mutex> hold(shared->lock);
    shared->result = std::move(result);
    shared->done = true;
  }).detach();
  poll_ = new QTimer(this);
  connect(poll_, &QTimer::timeout, this, &FolderWalk::Poll);
  poll_->start(kPollMs);
}

FolderWalk::~FolderWalk() {
  // A walk still going when the window closes is told to stop; its thread ends on its own.
  shared_->stop.store(true);
}

void FolderWalk::Poll() {
  elapsedMs_ += kPollMs;
  bool done = false;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    done = shared_->done;
  }
  if (!done) {
    if (progress_ == nullptr && elapsedMs_ >= quietMs_)
      ShowProgress();
    UpdateLabel();
    return;
  }
  // The add waits for an operation started meanwhile (before the progress box showed);
  // a command refused by a busy runner would lose the paths.
  if (runner_.busy())
    return;
  poll_->stop();
  if (progress_ != nullptr) {
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;
  }
  tamsor::WalkResult result;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    result = std::move(shared_->result);
  }
  const tamsor::WalkNote note{result.unreadableFolders, result.stopped};
  // Nothing found is added too when the walk has something to say: the status bar says it.
  if (!result.paths.empty() || note.unreadableFolders > 0 || note.stopped)
    runner_.TryRun({tamsor::OperationCode::kAddDroppedFiles, std::move(result.paths), note,
                    std::move(result.sight)});
  deleteLater();
}

void FolderWalk::ShowProgress() {
  progress_ = new QProgressDialog(&window_);
  progress_->setObjectName(QStringLiteral("folderWalkProgress"));
  progress_->setWindowModality(Qt::WindowModal);
  progress_->setWindowTitle(window_.windowTitle());
  progress_->setCancelButtonText(tr("중지"));
  progress_->setRange(0, 0);  // a walk does not know its end
  progress_->setMinimumDuration(0);
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  // Esc and the stop button cancel the box: the walk ends with what it has found.
  const auto stop = [this] {
    shared_->stop.store(true);
    UpdateLabel();
  };
  connect(progress_, &QProgressDialog::canceled, this, stop);
  connect(progress_, &QDialog::rejected, this, stop);
  UpdateLabel();
  progress_->show();
}

void FolderWalk::UpdateLabel() {
  if (progress_ == nullptr)
    return;
  const auto found = static_cast<qlonglong>(shared_->found.load(std::memory_order_relaxed));
  progress_->setLabelText(shared_->stop.load()
                              ? tr("멈추는 중...")
                              : tr("폴더를 읽는 중... (%1개 항목)").arg(QLocale().toString(found)));
}

}  // namespace tamsor::ui
