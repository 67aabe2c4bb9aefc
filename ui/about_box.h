#pragma once

#include <QDialog>

class QLabel;

// The About box. Created once at start.
class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QLabel* Version = nullptr;  // "Version : " and the version text, set by the main window
};
