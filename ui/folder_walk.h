#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tree_walk.h"

class QProgressDialog;
class QTimer;
class QWidget;

namespace tamsor {
class OperationRunner;
}

namespace tamsor::ui {

// How folders are walked: ExpandFolders, or a stand-in in tests. Runs on a thread of its
// own and must ask `stop` as ExpandFolders does.
using WalkFolders = std::function<tamsor::WalkResult(const std::vector<std::string>& paths,
                                                     const tamsor::WalkOptions& options,
                                                     const tamsor::WalkStop& stop)>;

// Adds the contents of folders: walks them on a thread of its own, so that the window
// answers while a large tree is read, and then adds what was found as a drop of it. A
// walk that lasts shows a window-modal progress box with the count found so far, whose
// "중지" (or Esc) stops the walk: what was found until then is added. The add says what
// the walk left out ("Add stopped", folders that could not be read).
//
// One walk at a time; the object deletes itself once its paths are handed to the runner
// (or, when the window goes first, with the window). A walk that hangs on a stalled disk
// is left to its thread, which then touches only the state it shares with it.
class FolderWalk : public QObject {
  Q_OBJECT

 public:
  // The progress box shows when the walk lasts longer than this.
  static constexpr int kQuietMs = 400;

  FolderWalk(QWidget& window, tamsor::OperationRunner& runner, const WalkFolders& walk,
             std::vector<std::string> paths, const tamsor::WalkOptions& options,
             int quietMs = kQuietMs);
  ~FolderWalk() override;

  // The progress box, once it has been shown; for tests.
  QProgressDialog* progressBox() const { return progress_; }

 private:
  struct Shared;
  // Every poll: the progress box's count, and once the walk has ended the add, as soon as
  // the runner is free.
  void Poll();
  void ShowProgress();
  void UpdateLabel();

  QWidget& window_;
  tamsor::OperationRunner& runner_;
  std::shared_ptr<Shared> shared_;
  QTimer* poll_ = nullptr;
  QProgressDialog* progress_ = nullptr;
  int quietMs_;
  int elapsedMs_ = 0;
};

}  // namespace tamsor::ui
