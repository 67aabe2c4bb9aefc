/*
 * Catches what a window's command throws and reports it in a modal error box.
 */
#include "ui/command_guard.h"

#include <QMessageBox>
#include <exception>

#include "ui/program_texts.h"

namespace tamsor::ui {

void RunGuarded(QWidget* window, const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    QMessageBox::critical(window, ProgramTitle(), QString::fromLocal8Bit(error.what()));
  } catch (...) {
    // The thrown type is unknown here, so the text is empty.
    QMessageBox::critical(window, ProgramTitle(), QString());
  }
}

}  // namespace tamsor::ui
