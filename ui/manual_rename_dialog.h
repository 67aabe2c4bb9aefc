#pragma once

#include <QDialog>
#include <cstddef>
#include <optional>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace tamsor {
class Workspace;
}

namespace tamsor::ui {

// The manual renaming dialog, shown once for each selected row of a walk. Made once at
// start. It changes the rows itself, outside any operation, and says so with rowEdited.
class ManualRenameDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ManualRenameDialog(tamsor::Workspace& workspace, QWidget* parent = nullptr);

  // Shows the dialog modally for each of `rows` (indices into the workspace's rows,
  // ascending), until the last one or until the user stops the walk. The dialog is
  // modal, so the rows stay where they are for the whole walk.
  void Walk(const std::vector<std::size_t>& rows);

  // The row shown, or last shown, during a walk; nothing outside one.
  std::optional<std::size_t> ShownRow() const { return shownRow_; }
  // Set by the stop button; ends the walk after this row, and the walk clears it.
  bool WalkStopped() const { return stopped_; }

  QFrame* frame = nullptr;
  QGroupBox* selectedFileGroup = nullptr;  // "선택된 파일"
  QLabel* currentNameLabel = nullptr;
  QLineEdit* currentNameEdit = nullptr;  // the row's name now, read-only
  QStatusBar* counterBar = nullptr;
  QLabel* counterLabel = nullptr;           // the counter text, the bar's one panel
  QProgressBar* counterProgress = nullptr;  // how far the walk has come
  QLabel* newNameLabel = nullptr;
  QLineEdit* newNameEdit = nullptr;  // the new name
  QPushButton* okButton = nullptr;
  QPushButton* skipButton = nullptr;
  QPushButton* stopButton = nullptr;

 signals:
  // A row's new name and status were changed by hand.
  void rowEdited();

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Every text of the dialog in the language of the moment, and its size to fit them.
  void RetranslateUi();
  // The two names and the counter for the row shown.
  void FillForShownRow();
  // OK: what was typed becomes the row's new name, unless it is the row's title.
  void TakeTypedName();
  // Stop: closes and ends the walk after this row.
  void StopWalk();

  tamsor::Workspace& workspace_;
  std::optional<std::size_t> shownRow_;
  bool stopped_ = false;
};

}  // namespace tamsor::ui
