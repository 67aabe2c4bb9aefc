/*
 * Records preview steps into recipe files and replays such files through the workspace's runner.
 * RunFile() reads a file on a detached thread, whose result is queued back to RunRecipe() on this
 * object's thread; NextStep() and the poll timer then take turns until Finish(). reading_ marks
 * the first phase and run_ the second, and busy() covers both, so that one recipe is handled at a
 * time. During a run the workspace's input sources point into run_, so Finish() must restore the
 * earlier ones before it frees run_.
 */
#include "ui/recipe_commands.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/operation_runner.h"
#include "core/workspace.h"
#include "platform/files.h"
#include "recipes/recipe_files.h"
#include "ui/file_choice.h"
#include "ui/settings.h"
#include "ui/status_line.h"
#include "ui/text_codec.h"

namespace tamsor::ui {
namespace {

// How many recipes "최근 레시피" lists.
constexpr std::size_t kRecentRecipes = 8;
// Between two looks at the runner while a recipe's steps run.
constexpr int kStepPollMs = 5;

// A recipe's name as the user typed it, without the ".toml" that the file adds, or
// nothing when it names no file of the recipe folder.
std::optional<std::string> RecipeFileName(const QString& typed) {
  // Spaces go first, so that a suffix followed by a space is still found: " a.toml " gives "a". A
  // bare ".toml" becomes empty and is refused below.
  std::string name = LocalBytes(typed.trimmed());
  if (name.ends_with(tamsor::kRecipeSuffix))
    name.resize(name.size() - tamsor::kRecipeSuffix.size());
  // A slash would lead out of the recipe folder, and a NUL would cut the path short in system
  // calls. The length counts bytes with the suffix put back, so the five bytes of ".toml" leave
  // 250 for the name.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos || name.size() + tamsor::kRecipeSuffix.size() > 255)
    return std::nullopt;
  return name;
}

}  // namespace

// Where the thread that reads a recipe file leaves what it read. The commands leave it
// as they go, and a reading that ends after that is dropped.
struct RecipeCommands::Reading {
  // The reading thread holds this while it checks `commands` and posts its result, and the
  // destructor while it clears `commands`, so the object cannot go away between the check and the
  // post.
  std::mutex lock;
  RecipeCommands* commands = nullptr;  // under `lock`
};

// The steps being run, and what they took the place of.
struct RecipeCommands::Run {
  tamsor::Recipe recipe;
  // Index of the step to hand over next. It is advanced before the step runs, so it already equals
  // steps.size() while the last step is running.
  std::size_t next = 0;
  // The workspace's three source pointers refer to this member during the run, so the Run must
  // stay at one address until Finish().
  tamsor::FixedPreviewInputs inputs;
  const tamsor::ReplaceInputSource* replaceInputs = nullptr;
  const tamsor::AddedTextSource* addedText = nullptr;
  const tamsor::CaseInputSource* caseInputs = nullptr;
  tamsor::NumberingOptions numbering;
  QWidget* focus = nullptr;
};

RecipeCommands::RecipeCommands(QWidget& window, tamsor::Workspace& workspace, StatusLine& status)
    : QObject(&window), window_(window), workspace_(workspace), status_(status) {
  poll_ = new QTimer(this);
  poll_->setInterval(kStepPollMs);
  connect(poll_, &QTimer::timeout, this, [this] {
    if (!workspace_.runner.busy()) {
      // Stopped before NextStep(), which starts the timer again if it hands over another step; the
      // other order would stop the timer just started.
      poll_->stop();
      NextStep();
    }
  });
  askName = [this]() -> std::optional<QString> {
    bool ok = false;
    const QString name = QInputDialog::getText(&window_, tr("레시피 저장"), tr("레시피 이름:"),
                                               QLineEdit::Normal, QString(), &ok);
    // Only a cancelled dialog gives nullopt. An empty name that was confirmed is passed on, and
    // RecipeFileName() refuses it with a message.
    return ok ? std::optional<QString>(name) : std::nullopt;
  };
  chooseFile = [this]() -> std::optional<std::string> {
    const QString chosen = QFileDialog::getOpenFileName(&window_, tr("레시피 적용"),
                                                        DisplayText(tamsor::RecipeFolder()),
                                                        tr("레시피 (*.toml);;모든 파일 (*)"));
    const std::vector<std::string> paths =
        FileDialogPaths(chosen.isEmpty() ? QStringList() : QStringList{chosen});
    return paths.empty() ? std::nullopt : std::optional<std::string>(paths.front());
  };
  askReplace = [this](const QString& question) {
    return QMessageBox::question(&window_, window_.windowTitle(), question) == QMessageBox::Yes;
  };
  tell = [this](const QString& message) {
    QMessageBox::warning(&window_, window_.windowTitle(), message);
  };
}

RecipeCommands::~RecipeCommands() {
  if (reading_) {
    // The thread has its own share of the Reading, so nothing needs to wait for it: a later result
    // finds null and is dropped, and one already queued is discarded by Qt along with its
    // receiver.
    const std::lock_guard<std::mutex> hold(reading_->lock);
    reading_->commands = nullptr;
  }
}

void RecipeCommands::Heard(tamsor::OperationCode code) {
  recorder_.Saw(code, workspace_);
}

bool RecipeCommands::busy() const {
  return reading_ != nullptr || run_ != nullptr;
}

void RecipeCommands::Save() {
  if (recorder_.recipe().steps.empty()) {
    tell(tr("저장할 미리보기 단계가 없습니다. 미리보기를 한 뒤에 저장하세요."));
    return;
  }
  const std::optional<QString> typed = askName();
  if (!typed)
    return;
  const std::optional<std::string> name = RecipeFileName(*typed);
  if (!name) {
    tell(tr("레시피 이름으로 쓸 수 없습니다: %1").arg(*typed));
    return;
  }
  const std::string folder = tamsor::RecipeFolder();
  if (folder.empty()) {
    tell(tr("레시피 폴더를 찾을 수 없습니다 (HOME이 없습니다)."));
    return;
  }
  const std::string path = folder + "/" + *name + std::string(tamsor::kRecipeSuffix);
  if (tamsor::platform::AnythingAt(path) &&
      !askReplace(tr("같은 이름의 레시피가 있습니다. 바꾸시겠습니까?\n%1").arg(DisplayText(path))))
    return;
  const std::string problem = tamsor::WriteRecipeFile(path, recorder_.recipe());
  // An empty text means the file was written; only then does the path enter the recent list.
  if (!problem.empty()) {
    tell(tr("레시피를 저장하지 못했습니다.\n%1").arg(DisplayText(problem)));
    return;
  }
  Remember(path);
  status_.SetStatusText(tr("레시피를 저장했습니다: %1").arg(DisplayText(path)).toStdString(),
                        false);
}

void RecipeCommands::ChooseAndRun() {
  if (busy() || workspace_.runner.busy())
    return;
  if (const std::optional<std::string> path = chooseFile())
    RunFile(*path);
}

void RecipeCommands::RunFile(const std::string& path) {
  // Checked here as well as in ChooseAndRun(), because the recent menu calls this directly and
  // other work may begin while the file dialog is open.
  if (busy() || workspace_.runner.busy())
    return;
  reading_ = std::make_shared<Reading>();
  // Needs no lock yet, since the thread that shares the Reading has not started.
  reading_->commands = this;
  // Not joined: a file on a stalled disk must not hold up the window or its end.
  std::thread([reading = reading_, path] {
    auto read = std::make_shared<tamsor::RecipeFileRead>(tamsor::ReadRecipeFile(path));
    const std::lock_guard<std::mutex> hold(reading->lock);
    if (RecipeCommands* commands = reading->commands) {
      QMetaObject::invokeMethod(
          commands,
          [commands, read, path] {
            // Cleared first, so busy() is already false when finished() is emitted; RunRecipe()
            // makes it true again through run_.
            commands->reading_.reset();
            if (!read->recipe) {
              commands->tell(tr("레시피를 읽을 수 없습니다. 아무것도 바꾸지 않았습니다.\n%1")
                                 .arg(DisplayText(read->problem)));
              emit commands->finished();
              return;
            }
            commands->RunRecipe(std::move(*read->recipe), path);
          },
          Qt::QueuedConnection);
    }
  }).detach();
}

void RecipeCommands::RunRecipe(tamsor::Recipe recipe, const std::string& path) {
  // The window stays enabled while the file is read, so another operation may have started
  // meanwhile. The recipe is then given up without a message, and finished() still tells listeners
  // that the wait is over.
  if (workspace_.runner.busy()) {
    emit finished();
    return;
  }
  Remember(path);
  run_ = std::make_unique<Run>();
  run_->recipe = std::move(recipe);
  run_->replaceInputs = workspace_.replaceInputs;
  run_->addedText = workspace_.addedText;
  run_->caseInputs = workspace_.caseInputs;
  run_->numbering = workspace_.numbering;
  workspace_.replaceInputs = &run_->inputs;
  workspace_.addedText = &run_->inputs;
  workspace_.caseInputs = &run_->inputs;
  // Read before the window is disabled, because Qt takes the focus away from a disabled widget.
  run_->focus = window_.focusWidget();
  window_.setEnabled(false);
  NextStep();
}

void RecipeCommands::NextStep() {
  if (!run_)
    return;
  // With two steps, next goes 0, 1, 2: the first two calls each hand over a step and the third
  // finishes. An empty recipe finishes on the first call.
  if (run_->next == run_->recipe.steps.size()) {
    Finish();
    return;
  }
  const tamsor::RecipeStep& step = run_->recipe.steps[run_->next++];
  const tamsor::OperationCode code =
      tamsor::PrepareStep(step, run_->inputs, workspace_.numbering, std::time(nullptr));
  // Nothing else can start while the window is disabled, so the runner takes it.
  if (!workspace_.runner.TryRun({code})) {
    Finish();
    return;
  }
  poll_->start();
}

void RecipeCommands::Finish() {
  workspace_.replaceInputs = run_->replaceInputs;
  workspace_.addedText = run_->addedText;
  workspace_.caseInputs = run_->caseInputs;
  workspace_.numbering = run_->numbering;
  // Copied out because run_ is freed before the focus is given back. The window must be enabled by
  // then, as a disabled widget cannot take the focus.
  QWidget* focus = run_->focus;
  run_.reset();
  window_.setEnabled(true);
  if (focus != nullptr)
    focus->setFocus();
  emit finished();
}

void RecipeCommands::FillRecentMenu(QMenu& menu) {
  menu.clear();
  const std::vector<std::string> recent = SavedRecentRecipes();
  for (const std::string& path : recent) {
    QAction* action = menu.addAction(DisplayText(path));
    connect(action, &QAction::triggered, this, [this, path] { RunFile(path); });
  }
  if (recent.empty())
    menu.addAction(tr("(없음)"))->setEnabled(false);
}

void RecipeCommands::Remember(const std::string& path) {
  std::vector<std::string> recent = SavedRecentRecipes();
  // Removing the path before inserting it keeps entries unique: with A, B, C stored, remembering C
  // gives C, A, B. Paths are compared as plain text, so two spellings of one file count as two
  // entries.
  recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
  recent.insert(recent.begin(), path);
  if (recent.size() > kRecentRecipes)
    recent.resize(kRecentRecipes);
  SaveRecentRecipes(recent);
}

}  // namespace tamsor::ui
