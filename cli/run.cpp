#include "cli/run.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "cli/output.h"
#include "cli/terminal_host.h"
#include "commit/apply_history.h"
#include "commit/apply_renames.h"
#include "commit/clash_check.h"
#include "commit/journal.h"
#include "commit/last_apply.h"
#include "commit/row_notes.h"
#include "core/path_arguments.h"
#include "core/workspace.h"
#include "operations/operation_table.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/item_identity.h"
#include "platform/log.h"
#include "platform/photo_date_reader.h"
#include "recipes/recipe_files.h"
#include "recipes/recipe_steps.h"
#include "transforms/names_from_text.h"

namespace tamsor::cli {
namespace {

void Say(int fd, std::string line) {
  std::string text(kProgramName);
  text += ": ";
  text += line;
  text += '\n';
  platform::WriteAll(fd, text);
}

std::string SystemText(int error) {
  char buffer[256];
  return strerror_r(error, buffer, sizeof buffer);
}

// The items of --files-from, each made a path as an argument is.
int ReadItemList(const Request& request, std::vector<std::string>& paths, int err) {
  std::string bytes;
  if (const int error = platform::ReadWholeFile(request.filesFrom, bytes); error != 0) {
    Say(err, "option '--files-from': " + request.filesFrom + ": " + SystemText(error));
    return kUsageError;
  }
  const std::string currentFolder = platform::CurrentFolder();
  const char end = request.from0 ? '\0' : '\n';
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t next = bytes.find(end, at);
    if (next == std::string::npos)
      next = bytes.size();
    if (next > at)
      paths.push_back(
          PathFromArgument(std::string_view(bytes).substr(at, next - at), currentFolder));
    at = next + 1;
  }
  return kAllGood;
}

// The operations without the clash marks that follow each preview in the window: an
// Apply plans its renames itself and gives every row its outcome, so the marks, which
// cost a reading of every folder after each step, would only be thrown away. The names
// are the same either way; the marks change no name.
const OperationTable& OperationsWithoutMarks() {
  static constexpr OperationTable table{&SelectOperation, nullptr, &OperationName};
  return table;
}

// The workspace of one run, without a window. A dry run marks the rows Apply would fail,
// as the window does after each preview.
struct Engine {
  Engine(int err, bool progress, bool marks)
      : host(progress ? err : -1),
        workspace(host, inputs, inputs, handover.Make(),
                  marks ? EngineOperations() : OperationsWithoutMarks(), CodePageFromLocale()) {
    workspace.caseInputs = &inputs;
    workspace.nameList = &inputs;
    workspace.journalFolder = DefaultJournalFolder();
    workspace.photoDateReader = platform::PhotoDateReaderBesideProgram();
  }

  void Run(Command command) {
    handover.Run(workspace.runner, std::move(command));
    host.EndProgress();
  }

  TerminalHost host;
  FixedPreviewInputs inputs;
  ThreadHandover handover;
  Workspace workspace;  // last: its runner's worker is joined first
};

// A missing item, said as the first one found; false when every row names an item.
bool SayMissing(const FileList& rows, int err) {
  std::size_t missing = 0;
  std::string first;
  for (const FileList::ConstRow row : rows) {
    if (row.item().known())
      continue;
    if (missing++ == 0) {
      const std::string path(row.path());
      const platform::ItemAt item = platform::LookAt(path);
      if (item.error == ENAMETOOLONG)
        first = "'" + path + "': a name in it is longer than 255 bytes";
      else
        first = "cannot find '" + path + "': " + SystemText(item.error != 0 ? item.error : ENOENT);
    }
  }
  if (missing == 0)
    return false;
  if (missing > 1)
    first += " (and " + std::to_string(missing - 1) + " more)";
  Say(err, first + "; nothing renamed");
  return true;
}

// With TAMSOR_LOG=cli=debug, how long each phase of a run took, for measurements.
class Phases {
 public:
  void Done(std::string_view phase) {
    const auto now = std::chrono::steady_clock::now();
    if (platform::LogEnabled("cli", platform::LogLevel::kDebug)) {
      const auto took = std::chrono::duration<double, std::milli>(now - last_).count();
      platform::Log("cli", platform::LogLevel::kDebug,
                    std::string(phase) + " took " + std::to_string(took) + " ms");
    }
    last_ = now;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

constexpr std::string_view kInvalidReplacement = "Use RegEx Rename - invalid replacement: ";
constexpr std::string_view kNamesRefused = " - nothing changed: ";

// --from-list: the list file's names as the window's import gives them. A file that cannot
// be read, or whose names are refused, ends the run before anything is renamed; lines
// that name no item are said and left out, as the window says them.
int RunNameList(Engine& engine, const Request& request, int err) {
  NameListFile file = ReadNameListFile(request.fromList);
  if (file.problem != NameListFileProblem::kNone) {
    Say(err, "option '--from-list': " + request.fromList + ": " +
                 NameListFileProblemText(file.problem) + "; nothing renamed");
    return kUsageError;
  }
  engine.inputs.nameList = {std::move(file.text), NameListOrigin::kFile};
  engine.Run({OperationCode::kPreviewNamesFromText});
  engine.inputs.nameList = {};
  const std::string& status = engine.host.status();
  if (const std::size_t refused = status.find(kNamesRefused); refused != std::string::npos) {
    Say(err, "option '--from-list': " + request.fromList + ": " +
                 status.substr(refused + kNamesRefused.size()) + "; nothing renamed");
    return kUsageError;
  }
  if (const std::size_t said = status.find(" - "); said != std::string::npos)
    Say(err, "option '--from-list': " + request.fromList + ": " + status.substr(said + 3));
  return kAllGood;
}

}  // namespace

int RunRequest(const Request& request, int out, int err, bool progress) {
  Phases phases;
  Engine engine(err, progress, !request.apply);
  Workspace& workspace = engine.workspace;

  if (request.action == Request::Action::kUndo) {
    // The Apply the window's Ctrl+Z would take back: the newest not yet taken back.
    LastApplyFound found = FindApplyToUndo(workspace.journalFolder, std::time(nullptr));
    if (!found.problem.empty()) {
      Say(err, "nothing to undo - " + found.problem);
      return kSomeRowFailed;
    }
    if (!found.record || !found.record->AnyToUndo()) {
      Say(err, "nothing to undo");
      return kSomeRowFailed;
    }
    workspace.lastApply = std::move(found.record);
    engine.Run({OperationCode::kUndoApply});
    Say(err, engine.host.status());
    const std::size_t fail = engine.host.status().find("Fail : 0,");
    return fail == std::string::npos ? kSomeRowFailed : kAllGood;
  }

  // The items, added as one drop.
  std::vector<std::string> paths = request.paths;
  if (!request.filesFrom.empty()) {
    if (const int status = ReadItemList(request, paths, err); status != kAllGood)
      return status;
  }
  if (paths.empty()) {
    Say(err, "no files or folders given");
    return kUsageError;
  }
  platform::PathList drop;
  std::shared_ptr<WalkSight> sight;
  if (request.walk) {
    // An Apply checks every item itself, and checks no new name against a reading first.
    WalkResult walked = ExpandFolders(paths, *request.walk, {}, /*keepNames=*/!request.apply);
    // Said, not refused: the window too adds what could be read and counts the rest.
    if (walked.unreadableFolders == 1)
      Say(err, "1 folder could not be read");
    else if (walked.unreadableFolders > 1)
      Say(err, std::to_string(walked.unreadableFolders) + " folders could not be read");
    drop = std::move(walked.paths);
    sight = std::move(walked.sight);
  } else {
    drop = platform::PathList(paths);
  }
  paths = {};
  phases.Done("reading the items");
  engine.Run({OperationCode::kAddDroppedFiles, std::move(drop), {}, std::move(sight)});
  phases.Done("adding");
  if (SayMissing(workspace.fileList, err))
    return kUsageError;

  // The steps, as previews, in order.
  const std::time_t now = std::time(nullptr);
  for (std::size_t i = 0; i <= request.steps.size(); ++i) {
    if (i == request.fromListAt && !request.fromList.empty()) {
      if (const int status = RunNameList(engine, request, err); status != kAllGood)
        return status;
      phases.Done("the list of new names");
    }
    if (i == request.steps.size())
      break;
    const RecipeStep& step = request.steps[i];
    const OperationCode code = PrepareStep(step, engine.inputs, workspace.numbering, now);
    engine.Run({code});
    phases.Done(OperationName(code));
    if (code == OperationCode::kPreviewRegexReplace &&
        engine.host.status().starts_with(kInvalidReplacement)) {
      Say(err, "option '--regex': the replacement does not read: " +
                   engine.host.status().substr(kInvalidReplacement.size()) + "; nothing renamed");
      return kUsageError;
    }
  }

  RowWriter rows(out, request.output);
  const FileList& list = workspace.fileList;
  if (!request.apply) {
    bool clash = false;
    for (const FileList::ConstRow row : list) {
      if (IsMarked(row)) {
        clash = true;
        rows.Row(row.path(), row.newName(), "Clash", RowNoteSentence(*row.note()));
      } else {
        rows.Row(row.path(), row.newName(), row.newName() != row.title() ? "Ready" : "Skip", {});
      }
    }
    rows.Flush();
    phases.Done("printing");
    return clash ? kSomeRowFailed : kAllGood;
  }

  // Apply, as the window's: only when a journal can be written, so that it can be undone.
  if (const std::string problem = JournalFolderProblem(workspace.journalFolder); !problem.empty()) {
    Say(err, "no undo record can be written (" + problem + "); nothing renamed");
    return kUsageError;
  }
  platform::PathList oldPaths;
  std::vector<std::string> newNames;
  if (!request.quiet) {
    oldPaths.reserve(list.size(), 0);
    for (const FileList::ConstRow row : list)
      oldPaths.push_back(row.path());
  }
  phases.Done("the journal's check");
  engine.Run({OperationCode::kApplyRenames});
  phases.Done("apply");
  bool failed = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const FileList::ConstRow row = list[i];
    const bool rowFailed = row.status() == RowStatus::kFail;
    failed = failed || rowFailed;
    if (request.quiet)
      continue;
    const std::string reason =
        rowFailed && row.note() ? RowNoteSentence(*row.note()) : std::string();
    rows.Row(oldPaths[i], row.newName(), StatusText(row.status()), reason);
  }
  rows.Flush();
  phases.Done("printing");
  Say(err, engine.host.status());
  return failed ? kSomeRowFailed : kAllGood;
}

int SaveRecipe(const Request& request, int err) {
  Recipe recipe;
  recipe.steps = request.steps;
  if (const std::string problem = WriteRecipeFile(request.recipePath, recipe); !problem.empty()) {
    Say(err, "cannot save the recipe: " + problem);
    return kUsageError;
  }
  Say(err, "recipe saved: " + request.recipePath);
  return kAllGood;
}

int ListHistory(int out, int err) {
  const std::string folder = DefaultJournalFolder();
  if (folder.empty()) {
    Say(err, "no journal folder (set HOME or XDG_STATE_HOME)");
    return kUsageError;
  }
  std::string text;
  for (const ApplyHistoryEntry& entry : ReadApplyHistory(folder)) {
    char when[32] = "";
    std::tm local{};
    if (localtime_r(&entry.begun, &local) != nullptr)
      std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    text += when;
    text += '\t';
    text += std::to_string(entry.items);
    text += '\t';
    for (std::size_t i = 0; i < entry.folders.size(); ++i) {
      if (i > 0)
        text += '|';
      text += entry.folders[i];
    }
    if (entry.folderCount > entry.folders.size())
      text += "|+" + std::to_string(entry.folderCount - entry.folders.size());
    text += '\t';
    text += !entry.problem.empty() ? entry.problem
            : entry.takenBack      ? std::string("taken back")
            : !entry.ended         ? std::string("killed")
                                   : std::string("can be taken back");
    text += '\n';
  }
  return platform::WriteAll(out, text) == 0 ? kAllGood : kSomeRowFailed;
}

int ListRecipes(int out) {
  std::string text;
  for (const std::string& name : RecipeNames(RecipeFolder())) {
    text += name;
    text += '\n';
  }
  return platform::WriteAll(out, text) == 0 ? kAllGood : kSomeRowFailed;
}

}  // namespace tamsor::cli
