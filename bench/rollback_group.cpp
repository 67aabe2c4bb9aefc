// The roll-back of an Apply that was killed part of the way: the journal read back after
// a restart, and every item it renamed brought back through the window, beside a bare
// renameat2 loop renaming the same items back.
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "bench/groups.h"
#include "bench/preview_cases.h"
#include "platform/rename_noreplace.h"
#include "tests/support/window_driver.h"
#include "ui/main_window.h"

namespace bench {

using tamsor::OperationCode;

namespace {

std::string RenamedName(std::uint32_t id) {
  return BeforeExtension(NameOf(id), "_r");
}

std::atomic<long> renamesLeft{0};
int DieAtRename(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned flags) {
  if (renamesLeft.fetch_sub(1) == 0)
    ::raise(SIGKILL);
  return tamsor::platform::SystemRenameCalls().renameat2(oldDir, oldPath, newDir, newPath, flags);
}

// An Apply of "<name>" to "<name>_r" over `paths`, in a child process killed at its
// `killAt`-th rename, as a power cut or a kill -9 would leave it: its journal in
// `journals`, the renames it took on disk.
void ApplyKilledAt(const std::vector<std::string>& paths, const std::string& journals,
                   long killAt) {
  const pid_t child = ::fork();
  Check(child >= 0, "fork");
  if (child == 0) {
    renamesLeft = killAt;
    tamsor::platform::RenameCalls calls = tamsor::platform::SystemRenameCalls();
    calls.renameat2 = &DieAtRename;
    tamsor::platform::ScopedRenameCalls seam(calls);
    EngineAlone engine(tamsor::CodePage::kUtf8);
    engine.workspace.journalFolder = journals;
    engine.Run({OperationCode::kAddDroppedFiles, tamsor::platform::PathList(paths)});
    for (const tamsor::FileList::Row row : engine.workspace.fileList)
      row.SetNewName(BeforeExtension(std::string(row.title()), "_r"));
    engine.Run({OperationCode::kApplyRenames});
    ::_exit(0);  // not reached: the Apply has more renames than `killAt`
  }
  int status = 0;
  Check(::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
        "the Apply was not killed where it should have been");
}

void Settle() {
  ::sync();
  ::usleep(250000);
}

}  // namespace

void RollbackGroup(const Options& options) {
  const std::vector<std::uint32_t> ids = ShuffledIds(options.rows);
  std::vector<std::string> names;
  for (const std::uint32_t id : ids)
    names.push_back(NameOf(id));
  std::vector<std::string> original = names;
  std::sort(original.begin(), original.end());
  const std::string fileSystem = FileSystemName(options.dir);
  for (const int percent : {25, 99}) {
    const long killAt = static_cast<long>(options.rows) * percent / 100;
    std::vector<double> window, bareBack;
    std::size_t renamed = 0;
    for (int run = 0; run < options.runs; ++run) {
      {
        ScratchDir folder(options.dir);
        ScratchDir journals(options.dir);
        CreateEmptyFiles(folder.path(), names);
        std::vector<std::string> paths;
        for (const std::string& name : names)
          paths.push_back(folder.path() + "/" + name);
        ApplyKilledAt(paths, journals.path(), killAt);
        const std::vector<std::string> after = ListNames(folder.path());
        renamed = static_cast<std::size_t>(std::count_if(
            after.begin(), after.end(),
            [](const std::string& name) { return name.find("_r.") != std::string::npos; }));
        Check(renamed == static_cast<std::size_t>(killAt),
              "the killed Apply renamed " + std::to_string(renamed) + " items");
        // A restart: the window reads the journal, then Ctrl+Z rolls the Apply back.
        OpenWindows();
        Window().journalFolder = journals.path();
        DrivenWindow().LoadLastApply();
        Check(tamsor::test::PumpUntil([] { return !DrivenWindow().loadingLastApply(); }),
              "the journals were not read");
        Check(Window().lastApply.has_value(), "the killed Apply is not offered");
        Settle();
        window.push_back(RunOnWindow(OperationCode::kUndoApply));
        CheckStatusBar("Result - Success : " + std::to_string(renamed) + ", Fail : 0, Skip : 0");
        Check(ListNames(folder.path()) == original, "roll-back: the names on disk are not back");
        CloseWindows();
      }
      {
        // The same items renamed, then back, newest first, by the bare loop.
        ScratchDir folder(options.dir);
        CreateEmptyFiles(folder.path(), names);
        std::vector<std::string> from, to;
        for (std::size_t i = 0; i < renamed; ++i) {
          from.push_back(folder.path() + "/" + NameOf(ids[i]));
          to.push_back(folder.path() + "/" + RenamedName(ids[i]));
          Check(::rename(from[i].c_str(), to[i].c_str()) == 0, "rename");
        }
        Settle();
        const auto start = Clock::now();
        for (std::size_t i = renamed; i-- > 0;) {
          if (::renameat2(AT_FDCWD, to[i].c_str(), AT_FDCWD, from[i].c_str(), RENAME_NOREPLACE) !=
              0) {
            Fail("renameat2 back " + to[i] + ": " + std::strerror(errno));
          }
        }
        bareBack.push_back(SecondsSince(start));
        Check(ListNames(folder.path()) == original, "renameat2 loop back: names not back");
      }
    }
    const std::string what = "roll-back of an apply killed at " + std::to_string(percent) +
                             "%, after a restart (" + fileSystem + ")";
    LogRuns(what, window);
    LogRuns("renameat2 loop renaming back " + std::to_string(renamed), bareBack);
    const double median = Median(window);
    const double limit = Median(bareBack);
    Emit({what, renamed, SecondsText(median), "-", "bare renameat2 loop renaming back",
          SecondsText(limit), RatioText(median / limit),
          Verdict("<= 1.5x the loop", median <= 1.5 * limit)});
  }
}

}  // namespace bench
