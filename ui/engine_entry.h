#pragma once

#include <utility>

#include "platform/vector_state.h"

namespace tamsor::ui {

// Where control passes from the window's code to the engine's. What the window runs (Qt,
// its style and fonts, the icon theme) may leave the upper halves of the wide vector
// registers dirty, and the engine's loops, built for the x86-64 baseline, then run
// several times slower until they are cleared (platform::ClearUpperVectorState).
//
// The engine runs on the window's thread through two doors, and both pass here: an
// operation handed over by the runner (OperationFeedback::RunHandedOver), and a change
// of the rows from the list (FileListModel's row changes, which every view action that
// sorts, moves, removes or clears rows goes through). So a new operation or view action
// starts clean without knowing. The window's own looks over every row (the clash marks
// after an edit, the count in the Apply question, the walk to the next reason) pass
// here too. The engine also gets the thread back as each of an
// operation's calls into the window returns; OperationFeedback, the engine's
// WindowHost, ends each call that may have run the toolkit with BackToEngine.
inline void BackToEngine() noexcept {
  platform::ClearUpperVectorState();
}

// Runs `engineWork`, the engine's code, from the window's code; gives back what it gives.
template <typename Work>
decltype(auto) RunInEngine(Work&& engineWork) {
  BackToEngine();
  return std::forward<Work>(engineWork)();
}

}  // namespace tamsor::ui
