// A journal is read back as the Apply wrote it, or not at all: the journal folder is a
// place anything can be put, and Undo renames what a journal says.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>

#include "commit/journal.h"
#include "commit/journal_reader.h"
#include "commit/last_apply.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

constexpr const char* kStart = "tamsor-renamer journal 2\nbegin 1765795612 4711\n";

std::string Identity(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

void Write(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

struct Case {
  const char* what;
  std::string bytes;
  std::string problem;  // what the reading says after "the journal of <time>"
};

// Every line that the Apply does not write refuses the whole journal, with the line
// and the reason; a step that would take an item out of its folder is the one that
// matters most, as Undo would rename it there.
TEST(JournalReading, AnythingTheApplyDoesNotWriteRefusesTheWholeJournal) {
  const std::string folder = "folder 0 :/home/me/Photos/ 1:2\n";
  const std::vector<Case> cases = {
      {"an old name up out of its folder", folder + "step 0 0 :../../outside/x :b 1:3\n",
       " is refused at line 4: an old name that is not a name in its folder"},
      {"a new name up out of its folder", folder + "step 0 0 :a :../b 1:3\n",
       " is refused at line 4: a new name that leaves its folder"},
      {"an absolute new name", folder + "step 0 0 :a :/etc/passwd 1:3\n",
       " is refused at line 4: a new name that leaves its folder"},
      {"a new name through '..' in the middle", folder + "step 0 0 :a :sub/../../b 1:3\n",
       " is refused at line 4: a new name that leaves its folder"},
      {"an empty part in a new name", folder + "step 0 0 :a :sub//b 1:3\n",
       " is refused at line 4: a new name that leaves its folder"},
      {"an old name with a slash", folder + "step 0 0 :sub/a :b 1:3\n",
       " is refused at line 4: an old name that is not a name in its folder"},
      {"an old name '.'", folder + "step 0 0 :. :b 1:3\n",
       " is refused at line 4: an old name that is not a name in its folder"},
      {"a NUL byte that would cut a name short", folder + "step 0 0 :a%00/../x :b 1:3\n",
       " is refused at line 4: an old name that is not a name in its folder"},
      {"a claimed name out of its folder", folder + "step 0 0 :a :b 1:3\nclaim 0 :../../victim\n",
       " is refused at line 5: a claimed name that leaves its folder"},
      {"a folder that is not a folder's path", "folder 0 :/home/me/Photos 1:2\n",
       " is refused at line 3: a folder that is not a folder's path"},
      {"a first-version step out of its folder", "step 0 :/home/me/ :a :../../b 1:3 1:2\n",
       " is refused at line 3: a new name that leaves its folder"},
      {"a line the journal never writes", folder + "rename a b\n", " is damaged at line 4"},
      {"a step before its folder", "step 0 0 :a :b 1:3\n", " is damaged at line 3"},
      {"a result of a step not written", folder + "result 5 0\n", " is damaged at line 4"},
      {"a bad escape", folder + "step 0 0 :a%zz :b 1:3\n", " is damaged at line 4"},
      {"a line longer than any the Apply writes",
       folder + "step 0 0 :" + std::string(kLongestJournalLine, 'x') + " :b 1:3\n",
       " is damaged at line 4"},
      {"an endless last line", folder + std::string(kLongestJournalLine + 1, '\0'),
       " is damaged at line 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JournalReading reading = ParseJournal(kStart + c.bytes, "name");
    EXPECT_FALSE(reading.record);
    EXPECT_EQ(reading.problem, "the journal of " + ApplyTimeText(1765795612) + c.problem);
  }
  // What the Apply does write is taken, a move into a subfolder and a cut last line
  // among it.
  const JournalReading good = ParseJournal(std::string(kStart) + folder +
                                               "step 0 0 :a :sub/deeper/a 1:3\nresult 0 0\nclaim 0 "
                                               ":sub/deeper/a\nstep 1 0 :b%20c :d 1:4\nres",
                                           "name");
  ASSERT_TRUE(good.record) << good.problem;
  ASSERT_EQ(good.record->steps.size(), 2u);
  EXPECT_EQ(good.record->To(good.record->steps[0]), "sub/deeper/a");
  EXPECT_EQ(good.record->From(good.record->steps[1]), "b c");
  EXPECT_FALSE(good.record->ended);
  // Before its begin line, the journal is named by the time its file name gives.
  EXPECT_EQ(ParseJournal("tamsor-renamer journal 9\n", "2026-01-02 03:04").problem,
            "the journal of 2026-01-02 03:04 is damaged at line 1");
  // An empty journal is the one an Apply emptied when it could not write it to its end.
  const JournalReading empty = ParseJournal("", "name");
  EXPECT_FALSE(empty.record);
  EXPECT_EQ(empty.problem, "");
}

// A valid start followed by a gigabyte without a line end (a sparse file): refused
// after the first piece, not read to its end into a buffer that keeps doubling.
TEST(JournalReading, AHugeLineIsDamageFoundWithoutReadingOn) {
  TempDir journals;
  const std::string path = journals / "apply-20261218T101500.000000000-1.journal";
  Write(path, std::string(kStart) + "folder 0 :/home/me/ 1:2\n");
  ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);
  // Read in a process of its own, whose peak memory then tells what the read took.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const JournalReading reading = ReadJournalFile(path);
    ::_exit(!reading.record && reading.problem == "the journal of " + ApplyTimeText(1765795612) +
                                                      " is damaged at line 4"
                ? 0
                : 1);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Reading the line to its end would have taken more than the gigabyte it holds.
  EXPECT_LT(usage.ru_maxrss, 256L * 1024) << "peak KiB";
}

// What lies in the journal folder under a journal's name but is not a regular file of
// the user is passed over without being opened for reading: a named pipe would wait
// for a writer for ever, a link could lead anywhere.
TEST(JournalReading, ANamedPipeOrALinkAmongTheJournalsIsPassedOver) {
  TempDir journals;
  TempDir elsewhere;
  Write(journals / "apply-20261201T000000.000000000-1.journal",
        std::string(kStart) + "folder 0 :/home/me/ 1:2\nstep 0 0 :a :b 1:3\nresult 0 0\nend\n");
  ASSERT_EQ(::mkfifo((journals / "apply-99999999T999999.000000000-1.journal").c_str(), 0600), 0);
  Write(elsewhere / "other", std::string(kStart) + "end\n");
  ASSERT_EQ(::symlink((elsewhere / "other").c_str(),
                      (journals / "apply-99999999T999999.000000000-2.journal").c_str()),
            0);
  const std::optional<JournalReading> newest = NewestJournal(journals.path());
  ASSERT_TRUE(newest);
  ASSERT_TRUE(newest->record) << newest->problem;
  EXPECT_EQ(newest->record->journalPath, journals / "apply-20261201T000000.000000000-1.journal");
  EXPECT_EQ(newest->record->steps.size(), 1u);
}

// The items Undo would take back are counted where they are: a killed run wrote steps
// ahead that it never took, and an Undo killed before it wrote its own lines had put
// items back already. An Apply with nothing left on disk to take back is not offered.
TEST(LastApply, TheItemsToUndoAreTheOnesFoundWhereTheApplyLeftThem) {
  TempDir dir;
  TempDir journals;
  for (const char* name : {"a", "b", "c"})
    dir.WriteFile(name);
  const std::string folderLine =
      "folder 0 :" + EscapeJournalField(dir.path()) + "/ " + Identity(dir.path()) + "\n";
  std::string steps;
  const char* names[] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i) {
    steps += "step " + std::to_string(i) + " 0 :" + names[i] + " :" + names[i] + ".new " +
             Identity(dir / names[i]) + "\n";
  }
  // Killed after two of the three renames it had written down.
  ASSERT_EQ(::rename((dir / "a").c_str(), (dir / "a.new").c_str()), 0);
  ASSERT_EQ(::rename((dir / "b").c_str(), (dir / "b.new").c_str()), 0);
  Write(journals / "apply-20261218T000000.000000000-1.journal", kStart + folderLine + steps);
  LastApplyFound found = FindLastApply(journals.path(), std::time(nullptr));
  ASSERT_TRUE(found.record);
  EXPECT_EQ(found.record->ItemsToUndo(), 2u);

  // Undo puts both back and counts two.
  EngineFixture f;
  f.workspace.lastApply = std::move(found.record);
  f.Run({OperationCode::kUndoApply});
  EXPECT_EQ(f.host.status, "Result - Success : 2, Fail : 0, Skip : 0");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b", "c"}));

  // A finished Apply whose Undo was killed before it wrote a line: one item is still
  // renamed, two were put back. One is offered, and one is counted as renamed back.
  ASSERT_EQ(::rename((dir / "c").c_str(), (dir / "c.new").c_str()), 0);
  Write(journals / "apply-20261218T000001.000000000-1.journal",
        kStart + folderLine + steps + "result 0 0\nresult 1 0\nresult 2 0\nend\n");
  found = FindLastApply(journals.path(), std::time(nullptr));
  ASSERT_TRUE(found.record);
  EXPECT_EQ(found.record->ItemsToUndo(), 1u);
  EngineFixture again;
  again.workspace.lastApply = std::move(found.record);
  again.Run({OperationCode::kUndoApply});
  EXPECT_EQ(again.host.status, "Result - Success : 1, Fail : 0, Skip : 0");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b", "c"}));

  // Everything back, but the journal does not say so (its Undo could not write):
  // nothing is offered.
  Write(journals / "apply-20261218T000002.000000000-1.journal",
        kStart + folderLine + steps + "result 0 0\nresult 1 0\nresult 2 0\nend\n");
  EXPECT_FALSE(FindLastApply(journals.path(), std::time(nullptr)).record);
}

// Journals are kept for a month and at most the hundred newest; one of an Apply that
// was killed is kept until it is rolled back.
TEST(LastApply, OldJournalsAreRemovedButNotOneStillToRollBack) {
  TempDir journals;
  const std::time_t now = std::time(nullptr);
  const auto make = [&](int n, const std::string& bytes, int daysOld) {
    char name[64];
    std::snprintf(name, sizeof name, "apply-2026%04dT000000.000000000-1.journal", n);
    const std::string path = journals / name;
    Write(path, bytes);
    const timeval times[2] = {{now - daysOld * 86400, 0}, {now - daysOld * 86400, 0}};
    EXPECT_EQ(::utimes(path.c_str(), times), 0);
    return std::string(name);
  };
  const std::string ended = std::string(kStart) + "end\n";
  const std::string killed = std::string(kStart) + "folder 0 :/x/ 1:2\nstep 0 0 :a :b 1:3\n";
  // The hundred newest: five of them of all kinds, then ninety-five ended ones.
  const std::string recent = make(914, ended, 2);
  const std::string oldEmpty = make(913, "", 40);  // its Apply could not write it
  const std::string oldRolledBack = make(912, killed + "undo 0 0\nundone\n", 40);
  const std::string oldKilled = make(911, killed, 40);
  const std::string oldEnded = make(910, ended, 40);
  for (int n = 100; n < 195; ++n)
    make(n, ended, 1);
  // Beyond them, however recent.
  const std::string beyondKilled = make(2, killed, 1);
  const std::string beyondEnded = make(1, ended, 1);
  // A named pipe of a journal's name is no journal to remove (nor to wait on).
  const std::string pipe = "apply-20260000T000000.000000000-1.journal";
  ASSERT_EQ(::mkfifo((journals / pipe).c_str(), 0600), 0);

  RemoveOldJournals(journals.path(), now);
  const std::vector<std::string> left = journals.List();
  const auto kept = [&left](const std::string& name) {
    return std::find(left.begin(), left.end(), name) != left.end();
  };
  EXPECT_TRUE(kept(recent));
  EXPECT_FALSE(kept(oldEmpty));
  EXPECT_FALSE(kept(oldRolledBack));
  EXPECT_TRUE(kept(oldKilled));
  EXPECT_FALSE(kept(oldEnded));
  EXPECT_TRUE(kept(beyondKilled));
  EXPECT_FALSE(kept(beyondEnded));
  EXPECT_TRUE(kept(pipe));
  EXPECT_EQ(left.size(), 95u + 4u);
}

// An Apply that renames nothing (every row already has its new name) writes no
// journal and leaves the last Apply to Undo.
TEST(LastApply, AnApplyThatRenamesNothingLeavesUndoAsItWas) {
  TempDir dir;
  TempDir journals;
  EngineFixture f;
  f.workspace.journalFolder = journals.path();
  f.Drop({dir.WriteFile("a"), dir.WriteFile("b")});
  f.workspace.fileList[0].SetNewName("a2");
  f.workspace.fileList[1].SetNewName("b2");
  f.Run({OperationCode::kApplyRenames});
  ASSERT_EQ(f.host.status, "Result - Success : 2, Fail : 0, Skip : 0");
  ASSERT_EQ(journals.List().size(), 1u);
  f.Run({OperationCode::kApplyRenames});
  EXPECT_EQ(f.host.status, "Result - Success : 0, Fail : 0, Skip : 2");
  EXPECT_EQ(journals.List().size(), 1u);
  f.Run({OperationCode::kUndoApply});
  EXPECT_EQ(f.host.status, "Result - Success : 2, Fail : 0, Skip : 0");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b"}));
}

// Why no journal could be written is known before the Apply: the folder is a file,
// cannot be made, or has no room (here, a file size limit that a full disk acts like).
TEST(JournalFolder, AFolderThatCannotHoldAJournalIsToldBeforehand) {
  TempDir root;
  EXPECT_EQ(JournalFolderProblem(root / "state/tamsor-renamer"), "");
  root.WriteFile("file");
  EXPECT_EQ(JournalFolderProblem(root / "file"), root / "file" + ": " + std::strerror(ENOTDIR));
  EXPECT_EQ(JournalFolderProblem(root / "file/below"),
            root / "file/below" + ": " + std::strerror(ENOTDIR));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &small);
    ::_exit(JournalFolderProblem(root / "state/tamsor-renamer") ==
                    root / "state/tamsor-renamer" + ": " + std::strerror(EFBIG)
                ? 0
                : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The probes left nothing behind.
  EXPECT_EQ(Tree(root / "state"), (std::map<std::string, std::string>{{"tamsor-renamer/", ""}}));
}

}  // namespace
}  // namespace tamsor::test
