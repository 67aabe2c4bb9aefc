// Adding a whole tree: the walk that collects its paths, beside find over the same
// tree, and the walk with the adding of its paths through the engine.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "bench/groups.h"
#include "core/tree_walk.h"
#include "ui/text_codec.h"

extern char** environ;

namespace bench {
namespace {

constexpr std::size_t kEntriesPerFolder = 1000;

// `find DIR` with its output thrown away, as a child process, timed from its start to
// its end.
double TimeFind(const std::string& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string program = "find";
  std::string folder = dir;
  char* argv[] = {program.data(), folder.data(), nullptr};
  const auto start = Clock::now();
  pid_t pid = 0;
  Check(posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) == 0, "cannot start find");
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double seconds = SecondsSince(start);
  posix_spawn_file_actions_destroy(&actions);
  Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "find failed");
  return seconds;
}

// Folders of a thousand files each, the folders named so that their order is the
// order they were made in.
std::size_t MakeTree(const std::string& root, std::size_t entries) {
  const std::size_t folders = std::max<std::size_t>(1, entries / kEntriesPerFolder);
  std::vector<std::string> names;
  names.reserve(kEntriesPerFolder);
  for (std::uint32_t i = 0; i < kEntriesPerFolder; ++i)
    names.push_back(NameOf(i));
  for (std::size_t f = 0; f < folders; ++f) {
    char folderName[32];
    std::snprintf(folderName, sizeof folderName, "/%05zu", f);
    const std::string folder = root + folderName;
    Check(::mkdir(folder.c_str(), 0755) == 0, "cannot make " + folder);
    CreateEmptyFiles(folder, names);
  }
  return folders;
}

}  // namespace

void WalkGroup(const Options& options) {
  const ScratchDir scratch(options.dir.empty() ? "/dev/shm" : options.dir);
  const std::size_t folders = MakeTree(scratch.path(), options.rows);
  const std::size_t expected = folders * (kEntriesPerFolder + 1);
  // A folder's row, then its files in byte order, the folders one after another.
  std::string firstName = NameOf(0);
  std::string lastName = NameOf(0);
  for (std::uint32_t i = 1; i < kEntriesPerFolder; ++i) {
    firstName = std::min(firstName, NameOf(i));
    lastName = std::max(lastName, NameOf(i));
  }
  char lastFolder[32];
  std::snprintf(lastFolder, sizeof lastFolder, "/%05zu/", folders - 1);
  const std::string lastPath = scratch.path() + lastFolder + lastName;
  tamsor::WalkOptions walk;
  walk.depth = 0;
  // The cache is warm for every run: the first of each is not timed.
  TimeFind(scratch.path());
  Check(tamsor::WalkFolder(scratch.path(), walk).paths.size() == expected, "the walk's warm-up");

  std::vector<double> find, walked, added;
  for (int run = 0; run < options.runs; ++run) {
    find.push_back(TimeFind(scratch.path()));

    auto start = Clock::now();
    tamsor::WalkResult result = tamsor::WalkFolder(scratch.path(), walk);
    walked.push_back(SecondsSince(start));
    Check(result.paths.size() == expected && result.unreadableFolders == 0 && !result.stopped,
          "the walk found " + std::to_string(result.paths.size()) + " paths, not " +
              std::to_string(expected));
    Check(result.paths[0] == scratch.path() + "/00000" &&
              result.paths[1] == scratch.path() + "/00000/" + firstName &&
              result.paths[expected - 1] == lastPath,
          "the walk's order");
    result = {};

    EngineAlone alone(tamsor::ui::DisplayCodePage());
    start = Clock::now();
    // As the window adds a folder's contents: the walk's paths with what it saw of them.
    tamsor::WalkResult toAdd = tamsor::WalkFolder(scratch.path(), walk);
    alone.Run({tamsor::OperationCode::kAddDroppedFiles,
               std::move(toAdd.paths),
               {},
               std::move(toAdd.sight)});
    added.push_back(SecondsSince(start));
    Check(alone.workspace.fileList.size() == expected, "the walk's paths added");
    Check(alone.host.status == "Add complete", "adding the walk's paths: status");
  }
  LogRuns("find over " + Grouped(expected), find);
  LogRuns("walk of " + Grouped(expected), walked);
  LogRuns("walk and add of " + Grouped(expected), added);

  const std::string tree = "in " + Grouped(folders) + " folders, " + FileSystemName(scratch.path());
  TableRow row;
  row.operation = "walk of a tree to its paths (" + tree + ")";
  row.rows = expected;
  row.median = SecondsText(Median(walked));
  row.peak = "-";
  row.reference = "find DIR >/dev/null";
  row.referenceMedian = SecondsText(Median(find));
  row.ratio = RatioText(Median(walked) / Median(find));
  row.target = Verdict("<= 1.5x find", Median(walked) <= 1.5 * Median(find));
  Emit(row);
  row.operation = "the walk and AddDroppedFiles of its paths (" + tree + ")";
  row.median = SecondsText(Median(added));
  row.ratio = RatioText(Median(added) / Median(find));
  row.target = "-";
  Emit(row);
}

}  // namespace bench
