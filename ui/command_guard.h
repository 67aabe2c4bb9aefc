#pragma once

#include <functional>

class QWidget;

namespace tamsor::ui {

// Runs a command and shows what it throws in the program's error box over `window`;
// the window goes on.
void RunGuarded(QWidget* window, const std::function<void()>& command);

}  // namespace tamsor::ui
