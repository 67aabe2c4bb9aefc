#pragma once

#include <QDialog>
#include <cstddef>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

// The walk's state, shared by the walk and the dialog's handlers.
// ManualRenameRow: index in FileList of the row shown, or last shown.
extern std::optional<std::size_t> ManualRenameRow;
// Set by the dialog's cancel button; ends the walk, and the walk clears it.
extern bool ManualRenameStopped;

// The manual renaming dialog, shown once per selected row. Created once at start.
class TManualForm : public QDialog {
  Q_OBJECT

 public:
  explicit TManualForm(QWidget* parent = nullptr);

  void FormShow();        // fills the two names and the counter for ManualRenameRow
  void OKBtnClick();      // takes Edit1 as the row's new name unless it is the title
  void Button1Click();    // skip: closes, the row stays as it is
  void CancelBtnClick();  // stop: closes and ends the walk after this row

  QFrame* Bevel1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;  // the current name, read-only
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel = nullptr;         // StatusBar1's one panel: the counter text
  QProgressBar* ProgressBar1 = nullptr;  // the walk's counter
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // the new name
  QPushButton* OKBtn = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

// Walks the selected rows of the main window's list in list order, showing
// ManualForm for each. Runs in the menu handler, not through the runner.
void RunManualRenameWalk();
