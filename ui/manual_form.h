#pragma once

#include <QDialog>

// The manual renaming dialog, shown once per selected row. Created once at start.
class TManualForm : public QDialog {
  Q_OBJECT

 public:
  explicit TManualForm(QWidget* parent = nullptr);
};

// Walks the selected rows of the main window's list, showing ManualForm for each.
void RunManualRenameWalk();
