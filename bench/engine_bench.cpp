// Engine figures: adding a large drop onto a large list, and applying many renames
// beside the bare system call that bounds them. Every run checks its own result.
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using tamsor::test::EngineFixture;
using tamsor::test::TempDir;

// Times only the callable, so callers keep their preparation and result checks outside it.
double Seconds(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives values[2] = 3. Needs at least one value.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Linux reports ru_maxrss in KiB, hence the division. It is the high-water mark of the whole
// process, not of one operation.
long PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "RESULT CHECK FAILED: %s\n", what.c_str());
  std::exit(1);
}

std::vector<std::string> MakePaths(const std::string& folder, const char* prefix, int count) {
  std::vector<std::string> paths;
  paths.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    paths.push_back(folder + "/" + prefix + std::to_string(i) + ".dat");
  return paths;
}

// The first drop fills the list untimed; the second, just as large, is the one measured.
double AddOntoExisting(int count) {
  EngineFixture f;
  f.Drop(MakePaths("/bench/existing", "row", count));
  auto drop = MakePaths("/bench/dropped", "new", count);
  drop[0] = "/bench/existing/row0.dat";  // one duplicate, which must be skipped
  const double seconds = Seconds([&] { f.Drop(drop); });
  // For a count of 3 the list must hold 3 + 3 - 1 = 5 rows, as the duplicate adds none.
  if (f.workspace.fileList.size() != static_cast<std::size_t>(2 * count - 1))
    Fail("add count");
  // The last path dropped must also be the last row, which shows that new rows went to the end.
  if (f.workspace.fileList.back().path != drop.back())
    Fail("add order");
  return seconds;
}

std::vector<std::string> CreateFiles(const TempDir& dir, int count) {
  std::vector<std::string> paths = MakePaths(dir.path(), "f", count);
  for (const std::string& p : paths) {
    // O_EXCL makes a file that is already there an error, so each run starts with files of its
    // own.
    const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
    if (fd < 0)
      Fail("create " + p);
    ::close(fd);
  }
  return paths;
}

// The preview has to run before the apply, since it gives the rows the new names that the apply
// then carries out. Only the apply is timed.
double ApplyRenames(const std::string& parent, int count) {
  TempDir dir(parent);
  const auto paths = CreateFiles(dir, count);
  EngineFixture f;
  f.Drop(paths);
  f.inputs.addedText = "_r";
  f.Run(tamsor::operation::kPreviewAddTail);
  const double seconds = Seconds([&] { f.Run(tamsor::operation::kApplyRenames); });
  // The whole status text is compared, so a single failed or skipped row ends the benchmark.
  if (f.host.status != "Result - Success : " + std::to_string(count) + ", Fail : 0, Skip : 0") {
    Fail("apply: " + f.host.status);
  }
  // Looks on the disk as well, at the last file: for a count of 3 that is "f2_r.dat".
  if (!tamsor::test::Exists(dir.path() + "/f" + std::to_string(count - 1) + "_r.dat")) {
    Fail("apply: renamed file missing");
  }
  return seconds;
}

// Does the same renames on the same kind of files as ApplyRenames, with the target names built
// before the clock starts.
double BareRenameat2(const std::string& parent, int count) {
  TempDir dir(parent);
  const auto paths = CreateFiles(dir, count);
  std::vector<std::string> targets;
  targets.reserve(paths.size());
  // Takes off the four characters of ".dat" and adds the new ending, so "f0.dat" becomes
  // "f0_r.dat".
  for (const std::string& p : paths)
    targets.push_back(p.substr(0, p.size() - 4) + "_r.dat");
  return Seconds([&] {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      // With RENAME_NOREPLACE the kernel refuses a target that exists instead of overwriting it.
      if (::renameat2(AT_FDCWD, paths[i].c_str(), AT_FDCWD, targets[i].c_str(), RENAME_NOREPLACE) !=
          0) {
        Fail("renameat2");
      }
    }
  });
}

}  // namespace

// Takes the row count and the number of runs, both at least 1: AddOntoExisting writes to drop[0],
// and Median reads an element.
int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string shm = "/dev/shm";
  std::vector<double> add, apply, bare;
  for (int r = 0; r < runs; ++r) {
    add.push_back(AddOntoExisting(count));
    // Alternate which goes first, so that neither always meets a warmer kernel.
    if (r % 2 == 0) {
      apply.push_back(ApplyRenames(shm, count));
      bare.push_back(BareRenameat2(shm, count));
    } else {
      bare.push_back(BareRenameat2(shm, count));
      apply.push_back(ApplyRenames(shm, count));
    }
  }
  std::printf("%-44s %10s %12s %10s\n", "operation", "rows", "median s", "ratio");
  std::printf("%-44s %10d %12.4f %10s\n", "AddDroppedFiles onto as many rows", count, Median(add),
              "-");
  // The ratio is the apply against the bare loop: medians of 0.30 s and 0.20 s print 1.50.
  std::printf("%-44s %10d %12.4f %10.2f\n", "ApplyRenames in /dev/shm", count, Median(apply),
              Median(apply) / Median(bare));
  std::printf("%-44s %10d %12.4f %10.2f\n", "bare renameat2 loop in /dev/shm", count, Median(bare),
              1.0);
  std::printf("peak resident memory: %ld MiB\n", PeakRssMiB());
  return 0;
}
