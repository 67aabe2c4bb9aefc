// Every Apply writes a journal as it goes; Undo takes the last Apply back from it, in
// the same run or a later one.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "commit/journal.h"
#include "commit/journal_reader.h"
#include "commit/last_apply.h"
#include "platform/rename_noreplace.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

class UndoTest : public EngineTest {
 protected:
  void SetUp() override {
    workspace.journalFolder = std::string(journals.path()) + "/state/tamsor-renamer";
    for (const char* made : {"a.txt", "b.txt", "x", "y", "D/", "D/f", "D/sub/", "D/sub/g"}) {
      const std::string name = made;
      if (name.back() == '/') {
        dir.MakeDir(name.substr(0, name.size() - 1));
      } else {
        dir.WriteFile(name, name);
      }
    }
    before = Tree(dir.path());
  }

  // A swap, a chain, a folder with contents renamed before and after it.
  void PreviewAndApply(EngineFixture& f) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"a.txt", "b.txt"}, {"b.txt", "a.txt"}, {"x", "y"},        {"y", "z"},
        {"D/f", "f2"},      {"D", "E"},         {"D/sub/g", "g2"},
    };
    std::vector<std::string> paths;
    for (const auto& row : rows)
      paths.push_back(dir / row.first);
    f.Drop(paths);
    for (std::size_t i = 0; i < rows.size(); ++i)
      f.workspace.fileList[i].SetNewName(rows[i].second);
    f.Run({OperationCode::kApplyRenames});
    ASSERT_EQ(f.host.status, "Result - Success : 7, Fail : 0, Skip : 0");
  }

  TempDir dir;
  TempDir journals;
  std::map<std::string, std::string> before;
};

// Thousands of rows go in batches, each renamed while the next is written down and
// checked: rows that fail in the middle of a batch, a folder between batches and a chain
// across them end as they would one by one, and Undo takes every rename back.
TEST_F(UndoTest, ThousandsOfRowsWithFailuresAmongThemAreAppliedAndUndone) {
  const std::string many = dir.MakeDir("many");
  dir.MakeDir("many/sub");
  dir.WriteFile("many/sub/in", "in");
  constexpr int kFiles = 3000;
  constexpr int kChainStart = 10, kChainEnd = 2990;  // f10 takes the name f2990 frees
  constexpr int kSwapped = 20;                       // f20 and f21 swap their names
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i)
    paths.push_back(dir.WriteFile("many/f" + std::to_string(i)));
  paths.insert(paths.begin() + 1500, dir / "many/sub");
  paths.push_back(dir / "many/sub/in");
  Drop(paths);
  for (const FileList::Row row : workspace.fileList)
    row.SetNewName(std::string(row.title()) + ".r");
  workspace.fileList[kChainStart].SetNewName("f" + std::to_string(kChainEnd));
  workspace.fileList[kSwapped].SetNewName("f" + std::to_string(kSwapped + 1));
  workspace.fileList[kSwapped + 1].SetNewName("f" + std::to_string(kSwapped));

  // Between preview and Apply: some items go, some are replaced, some new names are taken.
  const auto gone = [](int i) { return i % 97 == 5; };
  const auto replaced = [](int i) { return i % 101 == 3; };
  const auto taken = [](int i) { return i % 89 == 7; };
  std::map<std::string, std::string> expected = {{"sub/", ""}, {"sub/in", "in"}};
  std::vector<std::string> statuses;
  int fails = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i);
    const std::string path = many + "/" + name;
    if (gone(i)) {
      ASSERT_EQ(::unlink(path.c_str()), 0);
    } else if (replaced(i)) {
      const std::string other = dir.WriteFile("many/other", "replacement");
      ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
      expected[name] = "replacement";
    } else if (taken(i)) {
      dir.WriteFile("many/" + name + ".r", "taken");
      expected[name] = "many/" + name;
      expected[name + ".r"] = "taken";
    } else {
      std::string now = name + ".r";
      if (i == kChainStart)
        now = "f" + std::to_string(kChainEnd);
      if (i == kSwapped || i == kSwapped + 1)
        now = "f" + std::to_string(2 * kSwapped + 1 - i);
      expected[now] = "many/" + name;
    }
    const bool failing = gone(i) || replaced(i) || taken(i);
    statuses.push_back(failing ? "Fail" : "Success");
    fails += failing;
  }
  statuses.insert(statuses.begin() + 1500, "Success");
  statuses.push_back("Success");
  expected.erase("sub/");
  expected.erase("sub/in");
  expected["sub.r/"] = "";
  expected["sub.r/in.r"] = "in";
  ASSERT_EQ(expected.count("f" + std::to_string(kChainEnd) + ".r"), 1u);
  const std::map<std::string, std::string> beforeApply = Tree(many);

  Run({OperationCode::kApplyRenames});
  EXPECT_EQ(host.status, "Result - Success : " + std::to_string(kFiles + 2 - fails) +
                             ", Fail : " + std::to_string(fails) + ", Skip : 0");
  EXPECT_EQ(Statuses(), statuses);
  EXPECT_EQ(Tree(many), expected);
  EXPECT_EQ(workspace.fileList[1500].path(), many + "/sub.r");
  EXPECT_EQ(workspace.fileList[kFiles + 1].path(), many + "/sub.r/in.r");
  EXPECT_EQ(workspace.fileList[kChainStart].path(), many + "/f" + std::to_string(kChainEnd));

  // Between Apply and Undo, an old name is taken and a renamed item goes.
  std::map<std::string, std::string> afterUndo = beforeApply;
  dir.WriteFile("many/f33", "took the old name");
  afterUndo["f33"] = "took the old name";
  afterUndo["f33.r"] = "many/f33";
  ASSERT_EQ(::unlink((many + "/f44.r").c_str()), 0);
  afterUndo.erase("f44");

  Run({OperationCode::kUndoApply});
  EXPECT_EQ(host.status,
            "Result - Success : " + std::to_string(kFiles - fails) + ", Fail : 2, Skip : 0");
  EXPECT_EQ(Tree(many), afterUndo);
  EXPECT_EQ(workspace.fileList[33].statusText(), "Fail");
  EXPECT_EQ(workspace.fileList[33].note()->problem, RowProblem::kTakenOnDisk);
  EXPECT_EQ(workspace.fileList[44].note()->problem, RowProblem::kItemGone);
  EXPECT_EQ(workspace.fileList[kSwapped].path(), many + "/f" + std::to_string(kSwapped));
  EXPECT_EQ(workspace.fileList[kFiles + 1].path(), many + "/sub/in");
}

TEST_F(UndoTest, UndoInTheSameRunPutsEveryItemAndRowBack) {
  const std::vector<std::string> paths = {dir / "a.txt", dir / "b.txt", dir / "x",      dir / "y",
                                          dir / "D/f",   dir / "D",     dir / "D/sub/g"};
  PreviewAndApply(*this);
  ASSERT_NE(Tree(dir.path()), before);

  Run({OperationCode::kUndoApply});
  EXPECT_EQ(Tree(dir.path()), before);
  EXPECT_EQ(host.status, "Result - Success : 7, Fail : 0, Skip : 0");
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(workspace.fileList[i].path(), paths[i]) << i;
    EXPECT_EQ(workspace.fileList[i].statusText(), "Ready") << i;  // the preview is back
  }
  EXPECT_EQ(workspace.fileList[0].title(), "a.txt");
  EXPECT_EQ(workspace.fileList[0].newName(), "b.txt");

  Run({OperationCode::kUndoApply});  // once per Apply
  EXPECT_EQ(host.status, "Nothing to undo");
  EXPECT_EQ(Tree(dir.path()), before);

  Run({OperationCode::kApplyRenames});  // the preview can be applied again
  EXPECT_EQ(host.status, "Result - Success : 7, Fail : 0, Skip : 0");
}

TEST_F(UndoTest, UndoAfterARestartReadsTheJournal) {
  {
    EngineFixture earlier;
    earlier.workspace.journalFolder = workspace.journalFolder;
    PreviewAndApply(earlier);
  }
  const std::optional<ApplyRecord> last = LatestJournal(workspace.journalFolder);
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->ended);
  EXPECT_FALSE(last->undone);
  EXPECT_EQ(last->DoneCount(), 8u);  // the swap's three steps, the chain's two, three more
  workspace.lastApply = last;

  Run({OperationCode::kUndoApply});
  EXPECT_EQ(Tree(dir.path()), before);
  ASSERT_TRUE(LatestJournal(workspace.journalFolder));
  EXPECT_TRUE(LatestJournal(workspace.journalFolder)->undone);
}

// This run keeps what its Apply renamed for its own Undo; another run of the program
// that has undone that Apply meanwhile has written so in the journal, which then counts.
TEST_F(UndoTest, AnApplyUndoneByAnotherRunOfTheProgramIsNotUndoneAgain) {
  PreviewAndApply(*this);
  {
    EngineFixture other;
    other.workspace.journalFolder = workspace.journalFolder;
    other.workspace.lastApply = LatestJournal(workspace.journalFolder);
    other.Run({OperationCode::kUndoApply});
    ASSERT_EQ(Tree(dir.path()), before);
  }
  Run({OperationCode::kUndoApply});
  EXPECT_EQ(host.status, "Nothing to undo");
  EXPECT_EQ(Tree(dir.path()), before);
}

TEST_F(UndoTest, AnOldNameTakenMeanwhileFailsThatRowAndTheRestGoOn) {
  PreviewAndApply(*this);
  dir.WriteFile("x", "a new file under an old name");

  Run({OperationCode::kUndoApply});
  // x's file cannot go back, so neither can y's, whose old name x's file still holds.
  EXPECT_EQ(host.status, "Result - Success : 5, Fail : 2, Skip : 0");
  EXPECT_EQ(workspace.fileList[3].statusText(), "Fail");
  const FileList::ConstRow chainStart = workspace.fileList[2];
  EXPECT_EQ(chainStart.statusText(), "Fail");
  ASSERT_NE(chainStart.note(), nullptr);
  EXPECT_EQ(chainStart.note()->problem, RowProblem::kTakenOnDisk);
  EXPECT_EQ(chainStart.note()->detail, dir / "x");
  EXPECT_EQ(ReadFile(dir / "x"), "a new file under an old name");
  EXPECT_EQ(ReadFile(dir / "y"), "x");
  EXPECT_EQ(ReadFile(dir / "z"), "y");
  EXPECT_EQ(ReadFile(dir / "a.txt"), "a.txt");
  EXPECT_EQ(ReadFile(dir / "D/sub/g"), "D/sub/g");
}

// The check that follows Undo sees the folder as Undo left it: the names it freed are
// free, the old names it put back are taken, and an item that came meanwhile is there.
TEST_F(UndoTest, TheCheckAfterUndoSeesTheFolderAsUndoLeftIt) {
  const std::string many = dir.MakeDir("many");
  std::vector<std::string> paths;
  for (const char* extra : {"g0", "g1", "g2"})
    paths.push_back(dir.WriteFile(std::string("many/") + extra));
  constexpr int kFiles = 3000;  // Undo takes them back in several batches
  for (int i = 0; i < kFiles; ++i)
    paths.push_back(dir.WriteFile("many/f" + std::to_string(i)));
  Drop(paths);
  for (std::size_t i = 3; i < paths.size(); ++i)
    workspace.fileList[i].SetNewName(std::string(workspace.fileList[i].title()) + ".r");
  Run({OperationCode::kApplyRenames});
  ASSERT_EQ(host.status, "Result - Success : " + std::to_string(kFiles) + ", Fail : 0, Skip : 3");

  dir.WriteFile("many/u", "came between Apply and Undo");
  // g0 wants the name Undo frees for f6, whose row is then refused, so f6's old name,
  // which Undo gives back, stays taken for g1; g2 wants the newcomer's name.
  workspace.fileList[0].SetNewName("f6.r");
  workspace.fileList[1].SetNewName("f6");
  workspace.fileList[2].SetNewName("u");
  Run({OperationCode::kUndoApply});
  ASSERT_EQ(host.status, "Result - Success : " + std::to_string(kFiles) + ", Fail : 0, Skip : 0");

  const FileList& rows = workspace.fileList;
  EXPECT_EQ(rows[0].note(), nullptr);
  ASSERT_NE(rows[1].note(), nullptr);
  EXPECT_EQ(rows[1].note()->problem, RowProblem::kTakenOnDisk);
  EXPECT_EQ(rows[1].note()->detail, many + "/f6");
  ASSERT_NE(rows[2].note(), nullptr);
  EXPECT_EQ(rows[2].note()->problem, RowProblem::kTakenOnDisk);
  EXPECT_EQ(rows[2].note()->detail, many + "/u");
  ASSERT_NE(rows[3 + 6].note(), nullptr);
  EXPECT_EQ(rows[3 + 6].note()->problem, RowProblem::kTakenByEarlierRow);
  for (std::size_t i = 3; i < rows.size(); ++i) {
    if (i != 3 + 6) {
      EXPECT_EQ(rows[i].note(), nullptr) << rows[i].path();
    }
  }
}

// Kills an Apply in a child process at its k-th call that changes the disk.
int callsLeft = 0;
int DieAt(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned flags) {
  if (callsLeft-- == 0)
    ::raise(SIGKILL);
  return platform::SystemRenameCalls().renameat2(oldDir, oldPath, newDir, newPath, flags);
}

TEST_F(UndoTest, AKilledApplyIsRolledBackFromItsJournal) {
  int cut = 0;
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE("killed at rename call " + std::to_string(k));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      callsLeft = k;
      platform::RenameCalls calls = platform::SystemRenameCalls();
      calls.renameat2 = &DieAt;
      platform::ScopedRenameCalls seam(calls);
      EngineFixture f;
      f.workspace.journalFolder = workspace.journalFolder;
      PreviewAndApply(f);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::optional<ApplyRecord> last = LatestJournal(workspace.journalFolder);
    ASSERT_TRUE(last);
    if (WIFSIGNALED(status)) {
      ++cut;
      EXPECT_FALSE(last->ended);
    }
    EngineFixture later;
    later.workspace.lastApply = last;
    later.Run({OperationCode::kUndoApply});
    EXPECT_EQ(Tree(dir.path()), before);
  }
  EXPECT_EQ(cut, 8);  // one kill before each of the eight renames; later runs end
}

// Applies 3,000 renames and undoes them in a child process whose files may not grow
// past `limit` bytes; true when both reported every item done and the tree is back, the
// Apply's result line saying whether its undo record failed. The journal is left in
// `journals`.
bool ApplyAndUndoWithFileLimit(rlim_t limit, const std::string& journals, bool recordFails) {
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 3000; ++i) {
    paths.push_back(dir / ("photo " + std::to_string(i) + ".jpg"));
    dir.WriteFile("photo " + std::to_string(i) + ".jpg", std::to_string(i));
  }
  const auto before = Tree(dir.path());
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    const rlimit small{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool done = false;
    {
      // Ended before the exit, so that its worker thread is joined.
      EngineFixture f;
      f.workspace.journalFolder = journals;
      f.Drop(paths);
      for (const FileList::Row row : f.workspace.fileList)
        row.SetNewName("renamed " + std::string(row.title()));
      f.Run({OperationCode::kApplyRenames});
      const std::string said = std::string("Result - Success : 3000, Fail : 0, Skip : 0") +
                               (recordFails ? " - undo record failed" : "");
      const bool applied = f.host.status == said && Tree(dir.path()) != before;
      f.Run({OperationCode::kUndoApply});
      done = applied && f.host.status == "Result - Success : 3000, Fail : 0, Skip : 0" &&
             Tree(dir.path()) == before;
    }
    ::_exit(done ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0 && Tree(dir.path()) == before;
}

// The journal's folder fills up during a long Apply (here a file size limit makes its
// writes fail at seven points of the way): the renames go on, the result line says the
// undo record failed, and Undo in the same run still takes back every one of them. The
// journal left behind is emptied, so that a later run neither offers to roll back an
// Apply that finished and was undone nor offers an older Apply in its place.
TEST(UndoAfterAJournalFailure, EveryRenameIsStillTakenBackAndTheCutJournalIsNotOfferedLater) {
  TempDir whole;
  ASSERT_TRUE(ApplyAndUndoWithFileLimit(RLIM_INFINITY, whole.path(), false));
  const std::optional<ApplyRecord> full = LatestJournal(whole.path());
  ASSERT_TRUE(full && full->ended);
  // The Apply's part of it, without what Undo added.
  const std::string text = ReadFile(full->journalPath);
  const std::size_t applyPart = text.find("\nend\n");
  ASSERT_NE(applyPart, std::string::npos);
  for (std::size_t eighth = 1; eighth < 8; ++eighth) {
    const auto limit = static_cast<rlim_t>(applyPart * eighth / 8);
    SCOPED_TRACE("journal limited to " + std::to_string(limit) + " bytes");
    TempDir journals;
    // An older Apply's journal, finished and not undone, which must not come back.
    {
      std::FILE* older = std::fopen(
          (std::string(journals.path()) + "/apply-20200101T000000.000000000-1.journal").c_str(),
          "w");
      ASSERT_NE(older, nullptr);
      std::fputs(
          "tamsor-renamer journal 2\nbegin 1577836800 1\nfolder 0 :/nowhere/ 1:2\n"
          "step 0 0 :a :b 1:3\nresult 0 0\nend\n",
          older);
      std::fclose(older);
    }
    EXPECT_TRUE(ApplyAndUndoWithFileLimit(limit, journals.path(), true));
    const std::optional<JournalReading> newest = NewestJournal(journals.path());
    ASSERT_TRUE(newest);
    EXPECT_FALSE(newest->record);
    EXPECT_EQ(newest->problem, "");
    EXPECT_FALSE(FindLastApply(journals.path(), std::time(nullptr)).record);
  }
}

// A journal far larger than what is read of it at a time comes back exactly: every
// step's folder, names (escaped bytes among them), item and outcome, and the claims.
TEST(JournalRecord, ALargeJournalIsReadBackExactly) {
  TempDir journals;
  ApplyRecord written;
  std::vector<ApplyStep> steps;
  {
    JournalWriter journal;
    ASSERT_TRUE(journal.Open(journals.path(), written));
    for (std::uint64_t i = 0; i < 20000; ++i) {
      ApplyStep step;
      step.folder = "/folder " + std::to_string(i / 7000) + "/";
      step.from = "name\n%" + std::string(i % 300, 'x') + "\xff" + std::to_string(i);
      step.to = std::to_string(i) + ".new";
      step.item = {i / 7000 + 1, 1000 + i};
      step.folderIdentity = {i / 7000 + 1, 7};
      step.result = i % 5 == 0 ? -1 : static_cast<int>(i % 3);
      journal.Step(i, step);
      if (step.result != -1)
        journal.Result(i, step.result);
      if (i % 4000 == 1)
        journal.Claim(i, step.to);
      steps.push_back(step);
    }
    journal.Line("end");
  }
  const std::optional<ApplyRecord> read = ReadJournal(written.journalPath);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->ended);
  ASSERT_EQ(read->steps.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const RecordedStep& step = read->steps[i];
    ASSERT_EQ(read->FolderPath(step), steps[i].folder) << i;
    ASSERT_EQ(read->FolderIdentity(step), steps[i].folderIdentity) << i;
    ASSERT_EQ(read->From(step), steps[i].from) << i;
    ASSERT_EQ(read->To(step), steps[i].to) << i;
    ASSERT_EQ(step.item, steps[i].item) << i;
    ASSERT_EQ(step.result, steps[i].result) << i;
  }
  ASSERT_EQ(read->claims.size(), 5u);
  EXPECT_EQ(read->claims.at(4001), std::vector<std::string>{"4001.new"});
}

TEST(JournalField, EveryByteComesBack) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte)
    all += static_cast<char>(byte);
  const std::string escaped = EscapeJournalField(all);
  EXPECT_EQ(escaped.find_first_of(std::string(" \n\r\t\0", 5)), std::string::npos);
  EXPECT_EQ(UnescapeJournalField(escaped), all);
  EXPECT_EQ(UnescapeJournalField(""), "");
  for (const char* broken : {"%", "%4", "%G0", "a b"})
    EXPECT_FALSE(UnescapeJournalField(broken)) << broken;
}

}  // namespace
}  // namespace tamsor::test
