#pragma once

#include <string>
#include <vector>

class TMainForm;

namespace tamsor::app {

// Adds the paths from the command line to the main window as one drop, as soon as the
// event loop runs: the window is up by then, and the adding goes through the runner
// like any drop, with the same order, duplicates, icons and status texts. Nothing is
// added for an empty list.
void AddPathsAtStart(TMainForm& form, std::vector<std::string> paths);

}  // namespace tamsor::app
