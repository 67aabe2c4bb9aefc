#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/preview_inputs.h"
#include "recipes/recipe.h"
#include "recipes/recipe_steps.h"

class QMenu;
class QTimer;
class QWidget;

namespace tamsor {
class Workspace;
}

namespace tamsor::ui {

class StatusLine;

// The File menu's recipes: "레시피 저장..." keeps the preview steps taken since the list
// was last applied or cancelled as a recipe file; "레시피 적용..." and "최근 레시피" run a
// recipe's steps again as previews on the list, one after another through the runner,
// each with the recipe's inputs in place of its dialog's, so that they give the bytes
// that the same steps taken by hand give. The recipes are the ones tamsor-rename reads.
class RecipeCommands : public QObject {
  Q_OBJECT

 public:
  // `window` is disabled while a recipe's steps run, so that no command comes between them.
  RecipeCommands(QWidget& window, tamsor::Workspace& workspace, StatusLine& status);
  ~RecipeCommands() override;

  // Told of every operation as it runs (the runner's beforeEach), with the inputs it
  // runs with.
  void Heard(tamsor::OperationCode code);
  // The list was emptied: the steps taken on it are no recipe for another.
  void ListCleared() { recorder_.Clear(); }
  // The steps taken since the list was last applied or cancelled.
  const tamsor::Recipe& Recorded() const { return recorder_.recipe(); }

  // "레시피 저장...": asks a name and writes the steps taken to NAME.toml in the recipe
  // folder, asking first before it replaces a recipe of that name.
  void Save();
  // "레시피 적용...": asks for a recipe file (in the recipe folder to begin with) and runs it.
  void ChooseAndRun();
  // Reads the recipe at `path` on a thread of its own and runs its steps; a recipe that
  // cannot be read, or is refused, is told with where, and nothing changes.
  void RunFile(const std::string& path);
  // "최근 레시피": the recipes last saved or run, newest first, each running its file.
  void FillRecentMenu(QMenu& menu);
  // A recipe is being read or its steps run.
  bool busy() const;

  // What the commands ask and tell; dialogs by default, tests answer here.
  std::function<std::optional<QString>()> askName;          // the name to save under
  std::function<std::optional<std::string>()> chooseFile;   // the recipe file to run
  std::function<bool(const QString& question)> askReplace;  // replace the recipe of that name?
  std::function<void(const QString& message)> tell;         // a refusal or a failure

 signals:
  // A recipe's steps have all run, or it was refused.
  void finished();

 private:
  struct Reading;
  struct Run;
  void RunRecipe(tamsor::Recipe recipe, const std::string& path);
  void NextStep();
  void Finish();
  void Remember(const std::string& path);

  QWidget& window_;
  tamsor::Workspace& workspace_;
  StatusLine& status_;
  tamsor::RecipeRecorder recorder_;
  std::shared_ptr<Reading> reading_;  // a file being read, if any
  std::unique_ptr<Run> run_;          // the steps being run, if any
  QTimer* poll_ = nullptr;
};

}  // namespace tamsor::ui
