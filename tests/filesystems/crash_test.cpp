// An apply killed with SIGKILL after k renames, for every k: each file must exist
// exactly once, under its old name or its new one. Only a case-only rename cut
// between its two steps may leave its file under a temporary name, and that name
// carries the prefix and the new name, so the file can be put right by hand.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>

#include "platform/rename_noreplace.h"
#include "tests/filesystems/mounted.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

int renamesLeft = 0;

int DieAfterRenames(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                    unsigned int flags) {
  if (renamesLeft-- == 0)
    ::raise(SIGKILL);
  return platform::SystemRenameCalls().renameat2(olddirfd, oldpath, newdirfd, newpath, flags);
}

struct Plan {
  std::vector<std::string> from;
  std::vector<std::string> to;
};

// Half the files get new names, half a case-only change, which on a case-insensitive
// file system takes two steps through a temporary name.
Plan MakeFiles(const TempDir& dir, int count) {
  Plan plan;
  for (int i = 0; i < count; ++i) {
    const std::string name = "file" + std::to_string(i) + ".txt";
    dir.WriteFile(name);
    plan.from.push_back(name);
    plan.to.push_back(i % 2 == 0 ? "renamed" + std::to_string(i) + ".txt"
                                 : "FILE" + std::to_string(i) + ".TXT");
  }
  return plan;
}

// Runs Apply in a child that kills itself at its (k+1)-th rename call.
void ApplyAndDie(const TempDir& dir, const Plan& plan, int k) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    renamesLeft = k;
    platform::RenameCalls calls = platform::SystemRenameCalls();
    calls.renameat2 = &DieAfterRenames;
    platform::ScopedRenameCalls seam(calls);
    EngineFixture f;
    std::vector<std::string> paths;
    for (const auto& name : plan.from)
      paths.push_back(dir / name);
    f.Drop(paths);
    for (std::size_t i = 0; i < plan.to.size(); ++i)
      f.workspace.fileList[i].newName = plan.to[i];
    f.Run(operation::kApplyRenames);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

class CrashDuringApply : public testing::TestWithParam<std::string> {};

TEST_P(CrashDuringApply, EveryFileSurvivesExactlyOnce) {
  const Mounted fs = FindFileSystem(GetParam());
  if (fs.folder.empty())
    GTEST_SKIP() << GetParam() << " skipped: " << fs.skipReason;
  constexpr int kFiles = 12;
  int partialRuns = 0;   // runs cut with some files renamed and some not
  int strandedRuns = 0;  // runs cut between the two steps of a case-only rename
  for (int k = 0; k <= 3 * kFiles; ++k) {
    SCOPED_TRACE("killed at rename call " + std::to_string(k));
    TempDir dir(fs.folder);
    const Plan plan = MakeFiles(dir, kFiles);
    ApplyAndDie(dir, plan, k);
    std::map<std::string, std::vector<std::string>> namesOfContent;
    for (const std::string& name : dir.List()) {
      namesOfContent[ReadFile(dir / name)].push_back(name);
    }
    ASSERT_EQ(namesOfContent.size(), static_cast<std::size_t>(kFiles));
    bool stranded = false;
    int renamed = 0;
    for (int i = 0; i < kFiles; ++i) {
      const auto& names = namesOfContent[plan.from[i]];  // each file holds its first name
      ASSERT_EQ(names.size(), 1u) << plan.from[i];
      const std::string& name = names[0];
      renamed += name == plan.to[i];
      if (name == plan.from[i] || name == plan.to[i])
        continue;
      // Cut between the two steps of a case-only rename.
      EXPECT_EQ(name.rfind(platform::kTemporaryPrefix, 0), 0u) << name;
      EXPECT_TRUE(name.ends_with("." + plan.to[i])) << name;
      EXPECT_FALSE(stranded) << "more than one file between two steps";
      stranded = true;
    }
    partialRuns += renamed > 0 && renamed < kFiles;
    strandedRuns += stranded;
  }
  EXPECT_GT(partialRuns, kFiles / 2);  // the kills did land in the middle of runs
  if (GetParam() == "exfat") {
    EXPECT_GT(strandedRuns, 0);  // case-insensitive: case-only renames take two steps
  }
  std::printf("%s: %d runs cut part way, %d between the two steps of a rename\n",
              GetParam().c_str(), partialRuns, strandedRuns);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, CrashDuringApply, testing::Values("tmpfs", "exfat"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace tamsor::test
