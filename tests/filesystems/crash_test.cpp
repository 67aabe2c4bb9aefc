// An Apply killed with SIGKILL at its k-th call that changes the disk (each rename step,
// link, unlink, the making of a placeholder), for every k, on every file system of
// the matrix. No content may be lost: each file is still there, under its old name,
// its new one, or a temporary name that carries its new name; and the journal's roll-
// back then brings the tree back exactly as it was, temporary names, doubled links and
// placeholders included.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "commit/journal.h"
#include "commit/journal_reader.h"
#include "commit/last_apply.h"
#include "platform/rename_noreplace.h"
#include "tests/filesystems/mounted.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

int callsLeft = -1;  // -1: never stop

void CountCall() {
  if (callsLeft-- == 0)
    ::raise(SIGKILL);
}

const platform::RenameCalls& System() {
  return platform::SystemRenameCalls();
}

const platform::RenameCalls kCountingCalls{
    [](int a, const char* b, int c, const char* d, unsigned e) {
      CountCall();
      return System().renameat2(a, b, c, d, e);
    },
    [](int a, const char* b, int c, const char* d, int e) {
      CountCall();
      return System().linkat(a, b, c, d, e);
    },
    [](int a, const char* b, int c) {
      CountCall();
      return System().unlinkat(a, b, c);
    },
    [](int a, const char* b, int c, mode_t d) {
      CountCall();
      return System().openat(a, b, c, d);
    },
    [](int a, const char* b, mode_t c) {
      CountCall();
      return System().mkdirat(a, b, c);
    },
    [](int a, const char* b, int c, const char* d) {
      CountCall();
      return System().renameat(a, b, c, d);
    },
};

// Case-only changes (two steps through a temporary name where case is ignored), a
// swap, a chain, a cycle of three, and a folder renamed after a file inside it.
const std::vector<std::pair<std::string, std::string>> kRows = {
    {"one.txt", "ONE.txt"},
    {"two.txt", "Two.TXT"},
    {"a", "b"},
    {"b", "a"},
    {"x", "y"},
    {"y", "z"},
    {"p", "q"},
    {"q", "r"},
    {"r", "p"},
    {"D/in", "inside"},
    {"D", "Folder"},
    {"plain", "renamed"},
};
const std::vector<std::string> kMade = {"one.txt", "two.txt", "a", "b",  "x",    "y",
                                        "p",       "q",       "r", "D/", "D/in", "plain"};

// Runs Apply in a child that kills itself at its (k+1)-th call; false when the run got
// to its end without being killed.
bool ApplyAndDie(const TempDir& dir, const std::string& journals, int k) {
  const pid_t child = ::fork();
  if (child == 0) {
    platform::ScopedRenameCalls seam(kCountingCalls);
    callsLeft = k;
    EngineFixture f;
    f.workspace.journalFolder = journals;
    std::vector<std::string> paths;
    for (const auto& row : kRows)
      paths.push_back(dir / row.first);
    f.Drop(paths);
    for (std::size_t i = 0; i < kRows.size(); ++i)
      f.workspace.fileList[i].SetNewName(kRows[i].second);
    f.Run({OperationCode::kApplyRenames});
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status);
}

struct Tally {
  int runs = 0;
  int stranded = 0;      // a file under a temporary name
  int doubled = 0;       // a file under two names (a link not yet unlinked)
  int placeholders = 0;  // an empty entry under a new name
};

// Every file's content is somewhere, once, or twice as one file with two names.
void CheckNothingLost(const std::string& root, const std::map<std::string, std::string>& before,
                      Tally& tally) {
  std::map<std::string, std::vector<std::string>> namesOf;
  for (const auto& [path, content] : Tree(root)) {
    if (path.back() == '/')
      continue;
    if (content.empty()) {
      ++tally.placeholders;
      continue;
    }
    namesOf[content].push_back(path);
  }
  for (const auto& [path, content] : before) {
    if (path.back() == '/')
      continue;
    const std::vector<std::string>& names = namesOf[content];
    ASSERT_FALSE(names.empty()) << content << " was lost";
    if (names.size() == 2) {
      struct stat first {
      }, second{};
      ::lstat((root + "/" + names[0]).c_str(), &first);
      ::lstat((root + "/" + names[1]).c_str(), &second);
      EXPECT_EQ(first.st_ino, second.st_ino) << content << " was copied";
      ++tally.doubled;
    } else {
      ASSERT_EQ(names.size(), 1u) << content;
    }
    for (const std::string& name : names) {
      const std::string last = name.substr(name.rfind('/') + 1);
      if (last.starts_with(platform::kTemporaryPrefix))
        ++tally.stranded;
    }
  }
}

class CrashDuringApply : public testing::TestWithParam<std::string> {};

TEST_P(CrashDuringApply, NothingIsLostAndTheJournalPutsEverythingBack) {
  const Mounted fs = FindFileSystem(GetParam());
  if (fs.folder.empty())
    GTEST_SKIP() << GetParam() << " skipped: " << fs.skipReason;
  TempDir journals;
  Tally tally;
  for (int k = 0;; ++k) {
    SCOPED_TRACE("killed at call " + std::to_string(k));
    TempDir dir(fs.folder);
    for (const std::string& made : kMade) {
      if (made.back() == '/') {
        dir.MakeDir(made.substr(0, made.size() - 1));
      } else {
        dir.WriteFile(made, "content of " + made);
      }
    }
    const auto before = Tree(dir.path());
    const std::string journalFolder = journals / std::to_string(k);
    if (!ApplyAndDie(dir, journalFolder, k))
      break;  // k is past the last call: the run ended by itself
    ++tally.runs;
    CheckNothingLost(dir.path(), before, tally);

    // After a restart: the question counts the items found renamed, and the roll-back
    // says it renamed as many back.
    LastApplyFound found = FindLastApply(journalFolder, std::time(nullptr));
    const std::size_t offered = found.record ? found.record->ItemsToUndo() : 0;
    if (found.record) {
      EXPECT_FALSE(found.record->ended);
      EngineFixture later;
      later.workspace.lastApply = std::move(found.record);
      later.Run({OperationCode::kUndoApply});
      EXPECT_EQ(later.host.status,
                "Result - Success : " + std::to_string(offered) + ", Fail : 0, Skip : 0");
    }
    EXPECT_EQ(Tree(dir.path()), before);
  }
  EXPECT_GT(tally.runs, static_cast<int>(kRows.size()));
  std::printf(
      "%s: %d runs killed, one at each call that changes the disk; afterwards %d files under a "
      "temporary name, %d under two names, %d empty placeholders; all rolled back\n",
      GetParam().c_str(), tally.runs, tally.stranded, tally.doubled, tally.placeholders);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, CrashDuringApply,
                         testing::Values("tmpfs", "disk", "bindfs", "exfat"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace tamsor::test
