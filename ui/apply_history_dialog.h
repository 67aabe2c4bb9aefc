#pragma once

#include <QDialog>
#include <vector>

#include "commit/apply_history.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tamsor::ui {

// "적용 기록": the Applies the journal folder holds, newest first, with when each began,
// how many items it renamed, in which folders, and whether it was taken back. The main
// window reads the journals on a thread of its own and fills the list when they arrive;
// "되돌리기" closes the dialog with the selected Apply, which the main window then
// offers to take back.
class ApplyHistoryDialog : public QDialog {
  Q_OBJECT

 public:
  enum Column : int { kWhen, kItems, kFolders, kTakenBack, kColumnCount };

  explicit ApplyHistoryDialog(QWidget* parent = nullptr);

  // Says that the journals are being read, and lists nothing until they are.
  void ShowReading();
  void ShowEntries(std::vector<tamsor::ApplyHistoryEntry> entries);
  bool reading() const { return reading_; }
  const std::vector<tamsor::ApplyHistoryEntry>& entries() const { return entries_; }
  // The entry of the selected row; null when none is selected.
  const tamsor::ApplyHistoryEntry* selectedEntry() const;

  QLabel* stateLabel = nullptr;  // reading, or that there is none
  QTableWidget* table = nullptr;
  QPushButton* takeBackButton = nullptr;  // "되돌리기": only for an Apply that can be taken back
  QPushButton* closeButton = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void RetranslateUi();
  void FillTable();
  void SelectionChanged();

  std::vector<tamsor::ApplyHistoryEntry> entries_;
  bool reading_ = false;
};

}  // namespace tamsor::ui
