#include "ui/command_button.h"

#include <QKeyEvent>

namespace tamsor::ui {

CommandButton::CommandButton(QWidget* parent) : QToolButton(parent) {
  setFocusPolicy(Qt::TabFocus);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
  // Space is the button's own (pressed on the key's way down, clicked on its way up).
  // Return and Enter press it too, as they press a focused button in a dialog; the
  // keypad's Enter comes with the keypad flag.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      modifiers == Qt::NoModifier && !event->isAutoRepeat()) {
    event->accept();
    click();
    return;
  }
  QToolButton::keyPressEvent(event);
}

}  // namespace tamsor::ui
