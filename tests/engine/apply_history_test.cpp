// The Apply history: every Apply that renamed anything stays in the journal folder,
// Ctrl+Z takes them back newest first one after another, any of them can be taken back
// from the list, the one just taken back can be applied again, and two running copies
// of the program never take one Apply back both.
#include "commit/apply_history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "commit/journal.h"
#include "commit/journal_reader.h"
#include "platform/files.h"
#include "platform/rename_noreplace.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

using Renames = std::vector<std::pair<std::string, std::string>>;

class ApplyHistoryTest : public EngineTest {
 protected:
  void SetUp() override { workspace.journalFolder = journals.path(); }

  // Lists the files (made when missing) with their new names and applies them.
  static void ApplyIn(EngineFixture& f, const TempDir& dir, const Renames& renames) {
    std::vector<std::string> paths;
    for (const auto& [from, to] : renames) {
      if (!Exists(dir / from))
        dir.WriteFile(from);
      paths.push_back(dir / from);
    }
    f.workspace.fileList.clear();
    f.Drop(paths);
    for (std::size_t i = 0; i < renames.size(); ++i)
      f.workspace.fileList[i].SetNewName(renames[i].second);
    f.Run({OperationCode::kApplyRenames});
    ASSERT_EQ(f.host.status,
              "Result - Success : " + std::to_string(renames.size()) + ", Fail : 0, Skip : 0");
  }
  void Apply(const Renames& renames) { ApplyIn(*this, dir, renames); }

  // As after a restart: Ctrl+Z is offered what the journals say it takes back next.
  void FindNextToUndo() {
    workspace.lastApply = FindApplyToUndo(journals.path(), std::time(nullptr)).record;
  }

  // Another file in its place, made while the first is still there: a file made after
  // one is deleted may be given its number, and be the same item to every check.
  void Replace(const std::string& path, const std::string& content) {
    const std::string other = dir.WriteFile("replacement", content);
    ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
  }

  void UndoFromList(const std::string& journal) { Run({OperationCode::kUndoApply, {journal}}); }

  TempDir dir;
  TempDir journals;
};

TEST_F(ApplyHistoryTest, ListsEveryApplyNewestFirstWithADamagedJournalAmongThem) {
  dir.MakeDir("sub");
  Apply({{"a", "a1"}, {"b", "b1"}});
  Apply({{"sub/c", "c1"}, {"a1", "a2"}});
  Apply({{"b1", "b2"}});
  Run({OperationCode::kUndoApply});
  // Beside them: a damaged journal, older than all of them, a named pipe and an empty
  // journal (an Apply that lost its own), which hold no Apply to list.
  {
    std::FILE* damaged =
        std::fopen((journals / "apply-20200102T030405.000000000-1.journal").c_str(), "w");
    ASSERT_NE(damaged, nullptr);
    std::fputs("tamsor-renamer journal 2\nbegin 1577934245 1\nstep of nothing\n", damaged);
    std::fclose(damaged);
  }
  ASSERT_EQ(::mkfifo((journals / "apply-20200101T000000.000000000-1.journal").c_str(), 0600), 0);
  {
    std::FILE* empty =
        std::fopen((journals / "apply-20200101T000001.000000000-1.journal").c_str(), "w");
    ASSERT_NE(empty, nullptr);
    std::fclose(empty);
  }

  const std::vector<ApplyHistoryEntry> entries = ReadApplyHistory(journals.path());
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].items, 1u);
  EXPECT_TRUE(entries[0].takenBack);
  EXPECT_FALSE(entries[0].canBeTakenBack());
  EXPECT_EQ(entries[1].items, 2u);
  EXPECT_EQ(entries[1].folderCount, 2u);
  EXPECT_EQ(entries[1].folders, (std::vector<std::string>{dir.path() + "/sub/", dir.path() + "/"}));
  EXPECT_FALSE(entries[1].takenBack);
  EXPECT_TRUE(entries[1].canBeTakenBack());
  EXPECT_EQ(entries[2].items, 2u);
  EXPECT_EQ(entries[2].folders, std::vector<std::string>{dir.path() + "/"});
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(entries[i].ended) << i;
    EXPECT_EQ(entries[i].problem, "") << i;
    if (i > 0) {
      EXPECT_GE(entries[i - 1].begun, entries[i].begun) << i;
      EXPECT_GT(entries[i - 1].journalPath, entries[i].journalPath) << i;
    }
  }
  EXPECT_EQ(entries[3].problem,
            "the journal of " + ApplyTimeText(1577934245) + " is damaged at line 3");
  EXPECT_EQ(entries[3].begun, 1577934245);
  EXPECT_FALSE(entries[3].canBeTakenBack());

  // None of it is taken back from the damaged journal; Ctrl+Z stops there.
  workspace.lastApply.reset();
  UndoFromList(entries[3].journalPath);
  EXPECT_EQ(host.status, "Nothing to undo - " + entries[3].problem);
  EXPECT_EQ(ReadApplyHistory(dir / "no such folder").size(), 0u);
}

// After a restart Ctrl+Z takes back the newest Apply, and the next Ctrl+Z the one
// before it; then there is nothing left.
TEST_F(ApplyHistoryTest, CtrlZTakesBackTheNewestApplyThenTheOneBeforeIt) {
  {
    EngineFixture earlier;
    earlier.workspace.journalFolder = journals.path();
    ApplyIn(earlier, dir, {{"a", "a1"}});
    ApplyIn(earlier, dir, {{"b", "b1"}});
  }
  FindNextToUndo();
  ASSERT_TRUE(workspace.lastApply);
  Run({OperationCode::kUndoApply});
  EXPECT_EQ(host.status, "Result - Success : 1, Fail : 0, Skip : 0");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a1", "b"}));

  FindNextToUndo();
  ASSERT_TRUE(workspace.lastApply);
  Run({OperationCode::kUndoApply});
  EXPECT_EQ(host.status, "Result - Success : 1, Fail : 0, Skip : 0");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b"}));

  FindNextToUndo();
  EXPECT_FALSE(workspace.lastApply);
  Run({OperationCode::kUndoApply});
  EXPECT_EQ(host.status, "Nothing to undo");

  // The newest journal damaged: Ctrl+Z goes no further back than it, and says why.
  std::FILE* damaged =
      std::fopen((journals / "apply-99991231T000000.000000000-1.journal").c_str(), "w");
  ASSERT_NE(damaged, nullptr);
  std::fputs("not a journal\n", damaged);
  std::fclose(damaged);
  {
    EngineFixture again;
    again.workspace.journalFolder = journals.path();
    ApplyIn(again, dir, {{"a", "a1"}});
  }
  const LastApplyFound found = FindApplyToUndo(journals.path(), std::time(nullptr));
  EXPECT_FALSE(found.record);
  EXPECT_EQ(found.problem,
            "the journal of " +
                ApplyTimeText(JournalNameTime("apply-99991231T000000.000000000-1.journal")) +
                " is damaged at line 1");
}

// From the list, an older Apply is taken back while a newer one stays; items it renamed
// that are no longer where it left them get their reasons, and the rest go back.
TEST_F(ApplyHistoryTest, AnOlderApplyIsTakenBackFromTheListWithReasonsForItemsThatMoved) {
  Apply({{"a", "a1"}, {"c", "c1"}, {"d", "d1"}});
  const std::string older = workspace.lastApply->journalPath;
  Apply({{"b", "b1"}});
  ASSERT_EQ(::rename((dir / "c1").c_str(), (dir / "c2").c_str()), 0);  // c1 moved on
  Replace(dir / "d1", "another file under the name");

  workspace.fileList.clear();
  Drop({dir / "a1", dir / "c2", dir / "d1"});
  UndoFromList(older);
  EXPECT_EQ(host.status, "Result - Success : 1, Fail : 2, Skip : 0");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b1", "c2", "d1"}));
  EXPECT_EQ(workspace.fileList[0].path(), dir / "a");
  ASSERT_NE(workspace.fileList[1].note(), nullptr);
  EXPECT_EQ(workspace.fileList[1].note()->problem, RowProblem::kItemGone);
  EXPECT_EQ(workspace.fileList[1].statusText(), "Fail");
  // d1's item is gone and another file has its name: its row is not listed (the new
  // file is another item), and nothing renamed the new file.
  EXPECT_EQ(ReadFile(dir / "d1"), "another file under the name");

  // The newer Apply is still Ctrl+Z's; the older one is not offered again.
  UndoFromList(older);
  EXPECT_EQ(host.status, "Nothing to undo - the apply of " +
                             ApplyTimeText(ReadApplyHistory(journals.path())[1].begun) +
                             " was taken back already");
  Run({OperationCode::kUndoApply});
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b", "c2", "d1"}));
  const std::vector<ApplyHistoryEntry> entries = ReadApplyHistory(journals.path());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].takenBack && entries[1].takenBack);
}

// Redo applies again what Undo took back, swap, chain and folder among it, as a new
// Apply of its own that Ctrl+Z takes back; a new Apply leaves nothing to redo.
TEST_F(ApplyHistoryTest, RedoAppliesAgainWhatWasJustTakenBackAndCanBeUndoneAgain) {
  dir.MakeDir("D");
  dir.WriteFile("D/in");
  const std::vector<std::string> paths = {dir / "x", dir / "y", dir / "p",
                                          dir / "q", dir / "D", dir / "D/in"};
  Apply({{"x", "y"}, {"y", "x"}, {"p", "q"}, {"q", "r"}, {"D", "E"}, {"D/in", "in2"}});
  const auto applied = Tree(dir.path());
  Run({OperationCode::kUndoApply});
  const auto before = Tree(dir.path());
  ASSERT_NE(before, applied);
  ASSERT_EQ(workspace.takenBack.size(), 1u);

  Run({OperationCode::kRedoApply});
  EXPECT_EQ(host.status, "Result - Success : 6, Fail : 0, Skip : 0");
  EXPECT_EQ(Tree(dir.path()), applied);
  EXPECT_EQ(Statuses(), std::vector<std::string>(6, "Success"));
  EXPECT_EQ(workspace.fileList[0].path(), dir / "y");
  EXPECT_EQ(workspace.fileList[5].path(), dir / "E/in2");
  EXPECT_TRUE(workspace.takenBack.empty());
  // Its own journal, newest in the history.
  const std::vector<ApplyHistoryEntry> entries = ReadApplyHistory(journals.path());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FALSE(entries[0].takenBack);
  EXPECT_EQ(entries[0].items, 6u);
  EXPECT_TRUE(entries[1].takenBack);
  Run({OperationCode::kRedoApply});
  EXPECT_EQ(host.status, "Nothing to redo");

  Run({OperationCode::kUndoApply});
  EXPECT_EQ(Tree(dir.path()), before);
  for (std::size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(workspace.fileList[i].path(), paths[i]) << i;
  // After a restart, the redo's journal is read back and rolled back as well.
  Run({OperationCode::kRedoApply});
  ASSERT_EQ(Tree(dir.path()), applied);
  {
    EngineFixture later;
    later.workspace.lastApply = FindApplyToUndo(journals.path(), std::time(nullptr)).record;
    later.Run({OperationCode::kUndoApply});
    EXPECT_EQ(Tree(dir.path()), before);
  }

  // A new Apply that renames something: what was taken back before is not redone.
  Run({OperationCode::kUndoApply});
  EXPECT_EQ(host.status, "Nothing to undo");  // the other run took it back
  Apply({{"x", "x9"}});
  Run({OperationCode::kUndoApply});
  ASSERT_EQ(workspace.takenBack.size(), 1u);
  Apply({{"p", "p9"}});
  EXPECT_TRUE(workspace.takenBack.empty());
  Run({OperationCode::kRedoApply});
  EXPECT_EQ(host.status, "Nothing to redo");
}

TEST_F(ApplyHistoryTest, RedoRefusesItemsChangedSinceAndPutsACycleBackWhole) {
  Apply({{"a", "b"}, {"b", "a"}, {"c", "d"}, {"e", "f"}});
  Run({OperationCode::kUndoApply});
  ASSERT_EQ(dir.List(), (std::vector<std::string>{"a", "b", "c", "e"}));
  // b is another file now, c is gone, and e's new name is taken.
  Replace(dir / "b", "another b");
  ASSERT_EQ(::unlink((dir / "c").c_str()), 0);
  dir.WriteFile("f", "came meanwhile");

  Run({OperationCode::kRedoApply});
  EXPECT_EQ(host.status, "Result - Success : 0, Fail : 4, Skip : 0");
  // a went to a temporary name and came back when its swap could not go on.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b", "e", "f"}));
  EXPECT_EQ(ReadFile(dir / "a"), "a");
  EXPECT_EQ(ReadFile(dir / "b"), "another b");
  EXPECT_EQ(ReadFile(dir / "f"), "came meanwhile");
  const auto problem = [this](std::size_t row) {
    const RowNotePtr note = workspace.fileList[row].note();
    return note == nullptr ? RowProblem::kNone : note->problem;
  };
  EXPECT_EQ(Statuses(), std::vector<std::string>(4, "Fail"));
  EXPECT_EQ(problem(0), RowProblem::kTakenOnDisk);
  EXPECT_EQ(problem(1), RowProblem::kItemReplaced);
  EXPECT_EQ(problem(2), RowProblem::kItemGone);
  EXPECT_EQ(problem(3), RowProblem::kTakenOnDisk);
  EXPECT_EQ(workspace.fileList[0].path(), dir / "a");
  // Nothing changed on disk: it stays to be redone once the way is clear.
  EXPECT_EQ(workspace.takenBack.size(), 1u);
  ASSERT_EQ(::unlink((dir / "f").c_str()), 0);
  Run({OperationCode::kRedoApply});
  EXPECT_EQ(host.status, "Result - Success : 1, Fail : 3, Skip : 0");
  EXPECT_EQ(ReadFile(dir / "f"), "e");
}

// Kills a Redo in a child process at its k-th rename call.
int renamesLeft = 0;
int DieAtRename(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned flags) {
  if (renamesLeft-- == 0)
    ::raise(SIGKILL);
  return platform::SystemRenameCalls().renameat2(oldDir, oldPath, newDir, newPath, flags);
}

// A Redo is an Apply with a journal of its own: killed at any rename, it is the Apply
// that Ctrl+Z finds after a restart, and taking it back gives the tree before the Redo.
TEST_F(ApplyHistoryTest, AKilledRedoIsRolledBackFromItsOwnJournal) {
  const Renames renames = {{"a", "b"}, {"b", "a"}, {"x", "y"}, {"y", "z"}, {"p", "q"}};
  for (const auto& [from, to] : renames)
    dir.WriteFile(from);
  const auto before = Tree(dir.path());
  int killed = 0;
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("killed at rename call " + std::to_string(k));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      {
        EngineFixture f;
        f.workspace.journalFolder = journals.path();
        ApplyIn(f, dir, renames);
        f.Run({OperationCode::kUndoApply});
        renamesLeft = k;
        platform::RenameCalls calls = platform::SystemRenameCalls();
        calls.renameat2 = &DieAtRename;
        const platform::ScopedRenameCalls seam(calls);
        f.Run({OperationCode::kRedoApply});
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    killed += WIFSIGNALED(status);
    FindNextToUndo();
    // Killed before its first rename, it has nothing to take back, and is not offered.
    EXPECT_EQ(workspace.lastApply.has_value(), k > 0);
    if (workspace.lastApply) {
      EXPECT_EQ(workspace.lastApply->ended, !WIFSIGNALED(status));
      Run({OperationCode::kUndoApply});
    }
    EXPECT_EQ(Tree(dir.path()), before);
    EXPECT_FALSE(FindApplyToUndo(journals.path(), std::time(nullptr)).record);
  }
  EXPECT_EQ(killed, 6);  // one kill before each of the Redo's six renames
}

// An Apply killed part of the way, rolled back after a restart, is applied again as far
// as it had gone: its steps whose outcome the kill left unknown count when the roll-back
// found them taken.
TEST_F(ApplyHistoryTest, RedoOfARolledBackKilledApplyTakesItAsFarAsItWent) {
  const Renames renames = {{"a", "b"}, {"b", "a"}, {"x", "y"}, {"y", "z"}, {"p", "q"}};
  for (const auto& [from, to] : renames)
    dir.WriteFile(from);
  const auto before = Tree(dir.path());
  for (int k = 1; k < 6; ++k) {
    SCOPED_TRACE("killed at rename call " + std::to_string(k));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      renamesLeft = k;
      platform::RenameCalls calls = platform::SystemRenameCalls();
      calls.renameat2 = &DieAtRename;
      const platform::ScopedRenameCalls seam(calls);
      EngineFixture f;
      f.workspace.journalFolder = journals.path();
      ApplyIn(f, dir, renames);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto afterKill = Tree(dir.path());
    FindNextToUndo();
    ASSERT_TRUE(workspace.lastApply);
    Run({OperationCode::kUndoApply});
    ASSERT_EQ(Tree(dir.path()), before);
    Run({OperationCode::kRedoApply});
    EXPECT_EQ(Tree(dir.path()), afterKill);
    Run({OperationCode::kUndoApply});
    EXPECT_EQ(Tree(dir.path()), before);
  }
}

// A copy of the program that holds an Apply's journal (it is taking it back) keeps
// every other copy from taking the same Apply back; once it lets go, the journal says
// it is taken back.
TEST_F(ApplyHistoryTest, AnotherCopyTakingTheApplyBackKeepsThisOneFromIt) {
  Apply({{"a", "a1"}});
  const std::string journal = workspace.lastApply->journalPath;
  const auto applied = Tree(dir.path());
  {
    int error = 0;
    const platform::FileLock other = platform::FileLock::TryExclusive(journal, error);
    ASSERT_TRUE(other.held()) << error;
    Run({OperationCode::kUndoApply});
    const std::string inUse =
        "Nothing to undo - another copy of the program is applying or taking back the apply of ";
    EXPECT_EQ(host.status, inUse + ApplyTimeText(workspace.lastApply->begun));
    UndoFromList(journal);
    EXPECT_EQ(host.status, inUse + ApplyTimeText(JournalNameTime(journal)));
    EXPECT_EQ(Tree(dir.path()), applied);
  }
  UndoFromList(journal);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"a"});
  Run({OperationCode::kUndoApply});  // this run's own record knows it from the journal
  EXPECT_EQ(host.status, "Nothing to undo");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"a"});
}

// Two processes told to take back the same Apply at the same moment: one does, the
// other renames nothing.
TEST_F(ApplyHistoryTest, TwoCopiesRacingToTakeBackOneApplyTakeItBackOnce) {
  Apply({{"a", "a1"}, {"b", "b1"}, {"c", "c1"}});
  std::string journal = workspace.lastApply->journalPath;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    workspace.runner.JoinFinished();  // the copies inherit no thread of the Apply's
    std::vector<pid_t> copies;
    for (int copy = 0; copy < 2; ++copy) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(go[1]);
        int code = 2;
        {
          EngineFixture f;
          f.workspace.journalFolder = journals.path();
          // One copy by Ctrl+Z, the other from the list.
          if (copy == 0)
            f.workspace.lastApply = ReadJournal(journal);
          char byte = 0;
          if (::read(go[0], &byte, 1) == 0) {
            if (copy == 0) {
              f.Run({OperationCode::kUndoApply});
            } else {
              f.Run({OperationCode::kUndoApply, {journal}});
            }
            code = f.host.status == "Result - Success : 3, Fail : 0, Skip : 0" ? 0
                   : f.host.status.starts_with("Nothing to undo")              ? 1
                                                                               : 3;
          }
        }
        ::_exit(code);
      }
      copies.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);  // both start now
    int tookBack = 0;
    for (const pid_t child : copies) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_LE(WEXITSTATUS(status), 1) << "a copy neither took it back nor said why not";
      tookBack += WEXITSTATUS(status) == 0;
    }
    EXPECT_EQ(tookBack, 1);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b", "c"}));
    // Applied again for the next round.
    Apply({{"a", "a1"}, {"b", "b1"}, {"c", "c1"}});
    journal = workspace.lastApply->journalPath;
  }
}

}  // namespace
}  // namespace tamsor::test
