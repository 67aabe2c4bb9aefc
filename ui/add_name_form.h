#pragma once

#include <QDialog>
#include <string>

// The add-text dialog for head, tail and date text. Created once at start.
class TAddNameForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAddNameForm(QWidget* parent = nullptr);

  // Edit1 as bytes, read by the previews while they run.
  std::string AddedText() const;
};
