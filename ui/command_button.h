#pragma once

#include <QToolButton>

namespace tamsor::ui {

// A button of the main window's command column. Tab reaches it and Space, Return or
// Enter press it, so that every command can be given without a mouse; a click leaves
// the keyboard focus where it was, so that the list keeps its keys after a command.
class CommandButton : public QToolButton {
  Q_OBJECT

 public:
  explicit CommandButton(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tamsor::ui
