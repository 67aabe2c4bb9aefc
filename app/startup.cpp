#include "app/startup.h"

#include <QTimer>

#include "ui/about_dialog.h"
#include "ui/add_text_dialog.h"
#include "ui/change_case_dialog.h"
#include "ui/find_replace_dialog.h"
#include "ui/language.h"
#include "ui/main_window.h"
#include "ui/manual_rename_dialog.h"
#include "ui/names_text_dialog.h"
#include "ui/numbering_dialog.h"
#include "ui/settings.h"

namespace tamsor::app {

std::unique_ptr<ui::MainWindow> MakeWindows() {
  // In the language the user chose last time; Korean the first time.
  ui::UseLanguage(ui::SavedLanguage());
  // The main window first: it is the one whose closing ends the program. The dialogs
  // belong to it, so they open centred over it and stay above it.
  auto window = std::make_unique<ui::MainWindow>();
  ui::MainWindow::Dialogs dialogs;
  dialogs.about = std::make_unique<ui::AboutDialog>(window.get());
  dialogs.findReplace = std::make_unique<ui::FindReplaceDialog>(window->workspace(),
                                                                window->statusLine(), window.get());
  dialogs.addText =
      std::make_unique<ui::AddTextDialog>(window->workspace(), window->statusLine(), window.get());
  dialogs.manualRename =
      std::make_unique<ui::ManualRenameDialog>(window->workspace(), window.get());
  dialogs.numbering = std::make_unique<ui::NumberingDialog>(window->workspace(), window.get());
  dialogs.changeCase = std::make_unique<ui::ChangeCaseDialog>(window->workspace(), window.get());
  dialogs.namesText = std::make_unique<ui::NamesTextDialog>(window->workspace(),
                                                            window->statusLine(), window.get());
  window->TakeDialogs(std::move(dialogs));
  return window;
}

void AddPathsAtStart(ui::MainWindow& window, std::vector<std::string> paths,
                     std::optional<WalkOptions> walk) {
  if (paths.empty())
    return;
  // A zero timer fires from inside the event loop, after main has shown the window.
  // The window is the timer's context, so a window closed before then takes the call
  // with it. The folders are walked on a thread of their own, as "폴더 내용 추가..."
  // walks them, so that the window answers, and Esc stops, while a large tree is read.
  QTimer::singleShot(0, &window, [&window, paths = std::move(paths), walk = std::move(walk)] {
    if (walk)
      window.AddFolderContents(paths, *walk);
    else
      window.AddDroppedPaths(paths);
  });
}

}  // namespace tamsor::app
