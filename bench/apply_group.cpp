// Apply on real files, beside a bare renameat2 loop over the same files (the limit) and
// mmv renaming them by pattern (the peer).
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "bench/groups.h"
#include "bench/preview_cases.h"

extern char** environ;

namespace bench {

using tamsor::FileList;
using tamsor::OperationCode;

namespace {

std::string RenamedName(std::uint32_t id) {
  return BeforeExtension(NameOf(id), "_r");
}

void CheckRenamedOnDisk(const std::string& dir, const std::vector<std::string>& expected,
                        const char* who) {
  if (ListNames(dir) != expected)
    Fail(std::string(who) + ": the names on disk are not the renamed names");
}

// Before a timed rename run: what the steps before left to the system (written pages,
// the freeing of the last run's hundred thousand removed files, a peer's exit) is done
// first, so that it is charged to none of the three.
void Settle() {
  ::sync();
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

struct Spawned {
  double seconds = 0;
  long peakKiB = 0;
};

// Runs a program to its end, with nothing on its input and its output kept quiet.
Spawned SpawnAndWait(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& arg : command)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Check(spawned == 0, "cannot start " + command[0] + " (scripts/deps installs it)");
  int status = 0;
  rusage usage{};
  Check(wait4(pid, &status, 0, &usage) == pid, "lost " + command[0]);
  Spawned result{SecondsSince(start), usage.ru_maxrss};
  Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, command[0] + " failed");
  return result;
}

// Starts the peer from a small helper process made before the window exists. A
// program's peak resident size includes the process it was started from, up to its
// exec; started from the benchmark itself, mmv would be charged with the window and
// its rows. The helper times each run around the start and the wait, as before.
class PeerLauncher {
 public:
  PeerLauncher() {
    int toHelper[2], fromHelper[2];
    Check(::pipe(toHelper) == 0 && ::pipe(fromHelper) == 0, "pipe");
    pid_ = ::fork();
    Check(pid_ >= 0, "fork");
    if (pid_ == 0) {
      ::close(toHelper[1]);
      ::close(fromHelper[0]);
      Serve(toHelper[0], fromHelper[1]);
      ::_exit(0);
    }
    ::close(toHelper[0]);
    ::close(fromHelper[1]);
    toHelper_ = toHelper[1];
    fromHelper_ = fromHelper[0];
  }
  ~PeerLauncher() {
    ::close(toHelper_);
    ::close(fromHelper_);
    ::waitpid(pid_, nullptr, 0);
  }
  PeerLauncher(const PeerLauncher&) = delete;
  PeerLauncher& operator=(const PeerLauncher&) = delete;

  // mmv renaming every "<name>.<ext>" in `folder` to "<name>_r.<ext>".
  Spawned RenameWithMmv(const std::string& folder) {
    const std::string request = folder + "\n";
    Check(
        ::write(toHelper_, request.data(), request.size()) == static_cast<ssize_t>(request.size()),
        "the helper that starts mmv is gone");
    const std::string reply = ReadLine(fromHelper_);
    Spawned done;
    Check(std::sscanf(reply.c_str(), "%lf %ld", &done.seconds, &done.peakKiB) == 2,
          "mmv failed (see above)");
    return done;
  }

 private:
  static std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
      line += c;
    return line;
  }

  static void Serve(int requests, int replies) {
    for (std::string folder; !(folder = ReadLine(requests)).empty();) {
      const Spawned done = SpawnAndWait({"mmv", folder + "/*.*", folder + "/#1_r.#2"});
      char reply[64];
      const int length =
          std::snprintf(reply, sizeof reply, "%.9f %ld\n", done.seconds, done.peakKiB);
      if (::write(replies, reply, static_cast<std::size_t>(length)) != length)
        return;
    }
  }

  pid_t pid_ = -1;
  int toHelper_ = -1;
  int fromHelper_ = -1;
};

std::unique_ptr<PeerLauncher> peerLauncher;  // made before Qt starts threads

}  // namespace

void PrepareApplyGroup() {
  peerLauncher = std::make_unique<PeerLauncher>();
}

void ApplyGroup(const Options& options) {
  const std::vector<std::uint32_t> ids = ShuffledIds(options.rows);
  std::vector<std::string> names, renamed;
  for (const std::uint32_t id : ids) {
    names.push_back(NameOf(id));
    renamed.push_back(RenamedName(id));
  }
  std::sort(renamed.begin(), renamed.end());
  const std::string fileSystem = FileSystemName(options.dir);

  Check(peerLauncher != nullptr, "the helper that starts mmv was not made");
  std::vector<double> window, undo, bare, bareBack, mmv;
  long windowPeak = 0, mmvPeak = 0;
  const Preview tail{"tail", OperationCode::kPreviewAddTail, {}, "_r", nullptr};
  for (int run = 0; run < options.runs; ++run) {
    for (int step = 0; step < 3; ++step) {
      // Each of the three goes first, second and last in turn.
      const int which = (step + run) % 3;
      static const std::array<const char*, 3> kWho = {"window", "loop", "mmv"};
      if (std::string(kWho[static_cast<std::size_t>(which)]).find(options.only) ==
          std::string::npos) {
        continue;
      }
      ScratchDir folder(options.dir);
      CreateEmptyFiles(folder.path(), names);
      std::vector<std::string> from, to;
      for (const std::uint32_t id : ids) {
        from.push_back(std::string(folder.path()) + "/" + NameOf(id));
        to.push_back(std::string(folder.path()) + "/" + RenamedName(id));
      }
      if (which == 0) {
        OpenWindows();
        AddToWindow(from);
        FillDialogs(tail);
        RunOnWindow(OperationCode::kPreviewAddTail);
        Settle();
        ResetPeakResident();
        window.push_back(RunOnWindow(OperationCode::kApplyRenames));
        windowPeak = std::max(windowPeak, PeakResidentKiB());
        CheckStatusBar("Result - Success : " + std::to_string(ids.size()) + ", Fail : 0, Skip : 0");
        const FileList& rows = Window().fileList;
        Check(rows.size() == ids.size(), "apply: rows lost");
        for (std::size_t i = 0; i < rows.size(); ++i) {
          if (rows[i].status() != tamsor::RowStatus::kSuccess ||
              rows[i].title() != RenamedName(ids[i]) || rows[i].newName() != rows[i].title() ||
              rows[i].path() != to[i]) {
            Fail("apply: row " + std::to_string(i) + " reads \"" + std::string(rows[i].title()) +
                 "\", \"" + std::string(rows[i].statusText()) + "\", \"" +
                 std::string(rows[i].path()) + "\"");
          }
        }
        CheckRenamedOnDisk(folder.path(), renamed, "apply");
        // Undo of the same renames, from the journal the Apply wrote.
        Settle();
        undo.push_back(RunOnWindow(OperationCode::kUndoApply));
        CheckStatusBar("Result - Success : " + std::to_string(ids.size()) + ", Fail : 0, Skip : 0");
        std::vector<std::string> original = names;
        std::sort(original.begin(), original.end());
        CheckRenamedOnDisk(folder.path(), original, "undo");
        CloseWindows();
      } else if (which == 1) {
        Settle();
        const auto start = Clock::now();
        for (std::size_t i = 0; i < from.size(); ++i) {
          if (::renameat2(AT_FDCWD, from[i].c_str(), AT_FDCWD, to[i].c_str(), RENAME_NOREPLACE) !=
              0) {
            Fail("renameat2 " + from[i] + ": " + std::strerror(errno));
          }
        }
        bare.push_back(SecondsSince(start));
        CheckRenamedOnDisk(folder.path(), renamed, "renameat2 loop");
        // And back, as Undo does: the same renames in a folder whose every name has just
        // changed, newest first.
        Settle();
        const auto backStart = Clock::now();
        for (std::size_t i = from.size(); i-- > 0;) {
          if (::renameat2(AT_FDCWD, to[i].c_str(), AT_FDCWD, from[i].c_str(), RENAME_NOREPLACE) !=
              0) {
            Fail("renameat2 back " + to[i] + ": " + std::strerror(errno));
          }
        }
        bareBack.push_back(SecondsSince(backStart));
        std::vector<std::string> original = names;
        std::sort(original.begin(), original.end());
        CheckRenamedOnDisk(folder.path(), original, "renameat2 loop back");
      } else {
        Settle();
        // The same renames by pattern: every "<name>.<ext>" to "<name>_r.<ext>".
        const Spawned done = peerLauncher->RenameWithMmv(folder.path());
        mmv.push_back(done.seconds);
        mmvPeak = std::max(mmvPeak, done.peakKiB);
        CheckRenamedOnDisk(folder.path(), renamed, "mmv");
      }
    }
  }
  LogRuns("apply, window", window);
  LogRuns("undo, window", undo);
  LogRuns("apply, renameat2 loop", bare);
  LogRuns("renameat2 loop renaming back", bareBack);
  LogRuns("apply, mmv", mmv);
  const double median = Median(window);
  const double limit = Median(bare);
  const double peer = Median(mmv);
  const std::string where = " (" + fileSystem + ")";
  Emit({"apply: renames through the window" + where, ids.size(), SecondsText(median),
        MiBText(windowPeak), "bare renameat2 loop", SecondsText(limit), RatioText(median / limit),
        Verdict("<= 1.1x the loop, < mmv", median <= 1.1 * limit && median < peer)});
  if (!undo.empty()) {
    const double undone = Median(undo);
    Emit({"undo of that apply through the window" + where, ids.size(), SecondsText(undone), "-",
          "bare renameat2 loop", SecondsText(limit), RatioText(undone / limit),
          Verdict("<= 1.2x the loop", undone <= 1.2 * limit)});
    if (!bareBack.empty()) {
      const double back = Median(bareBack);
      Emit({"  the bare loop renaming back, as Undo does" + where, ids.size(), SecondsText(back),
            "-", "bare renameat2 loop", SecondsText(limit), RatioText(back / limit), "-"});
    }
  }
  Emit({"  peer: mmv renaming the same files" + where, ids.size(), SecondsText(peer),
        MiBText(mmvPeak), "bare renameat2 loop", SecondsText(limit), RatioText(peer / limit), "-"});
}

}  // namespace bench
