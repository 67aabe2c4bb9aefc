#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/tree_walk.h"

namespace tamsor::ui {
class MainWindow;
}

namespace tamsor::app {

// The program's windows, made in the language the user chose last time and in the order
// of the design: the main window, then the About box, the find-and-replace, the
// add-text, the manual renaming and the numbering settings dialog, which work on the
// main window's workspace and report to its status bar. The main window is given its
// dialogs and owns them; closing it closes them all.
std::unique_ptr<ui::MainWindow> MakeWindows();

// Adds the paths from the command line to the main window as one drop, as soon as the
// event loop runs: the window is up by then, and the adding goes through the runner
// like any drop, with the same order, duplicates, icons and status texts. Nothing is
// added for an empty list. With `walk`, each folder among the paths is replaced by what
// its walk finds, walked on a thread of its own as "Add Folder Contents" walks it
// (MainWindow::AddFolderContents).
void AddPathsAtStart(ui::MainWindow& window, std::vector<std::string> paths,
                     std::optional<WalkOptions> walk = std::nullopt);

}  // namespace tamsor::app
