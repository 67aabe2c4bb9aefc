/*
 * Runs the apply operation on real files in a temporary folder and checks three things against
 * each other: the disk, the rows and what the host was told. A test lists files and gives them new
 * names through Preview, may then disturb the disk, and calls Run. File contents serve as
 * identity, since they show which file ended up under a name. A second Run shows which rows are
 * still considered open.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

class ApplyRenamesTest : public EngineTest {
 protected:
  // Adds the paths as dropped rows and gives row i the new name names[i].
  void Preview(const std::vector<std::string>& paths, const std::vector<std::string>& names) {
    Drop(paths);
    // Indexes count from the start of the list, so the list must be empty before a call, or older
    // rows would get the names. names may not be longer than the list.
    for (std::size_t i = 0; i < names.size(); ++i)
      workspace.fileList[i].SetNewName(names[i]);
  }
  FileList::ConstRow Row(std::size_t i) const { return workspace.fileList[i]; }

  TempDir dir;
};

TEST_F(ApplyRenamesTest, SuccessMovesTheFileAndTheRowFollowsIt) {
  const std::string from = dir.WriteFile("a.txt", "content of a");
  Preview({from}, {"b.txt"});
  Run({OperationCode::kApplyRenames});

  EXPECT_EQ(dir.List(), std::vector<std::string>{"b.txt"});
  EXPECT_EQ(ReadFile(dir / "b.txt"), "content of a");
  EXPECT_EQ(Row(0).title(), "b.txt");
  EXPECT_EQ(Row(0).newName(), "b.txt");
  EXPECT_EQ(Row(0).path(), dir / "b.txt");
  EXPECT_EQ(Row(0).statusText(), "Success");
  EXPECT_EQ(host.status, "Result - Success : 1, Fail : 0, Skip : 0");
  // The last status is the result line, so the one before it is the message shown while the run
  // was going on.
  EXPECT_EQ(host.statusHistory[host.statusHistory.size() - 2], "Renaming...Please wait");
  EXPECT_EQ(host.progressMaximum, 1);
  EXPECT_EQ(host.progressPosition, 1);

  // The first run set the title to "b.txt", equal to the new name, and a row whose two names agree
  // is skipped.
  Run({OperationCode::kApplyRenames});  // applying twice: nothing left to do
  EXPECT_EQ(Row(0).statusText(), "Skip");
  EXPECT_EQ(host.status, "Result - Success : 0, Fail : 0, Skip : 1");
}

// The POSIX rename call replaces an existing file without asking, and for two hard links to one
// file it reports success and does nothing. The dangling link is here because a check that follows
// links would take its name for free.
TEST_F(ApplyRenamesTest, ExistingTargetsAreNeverReplaced) {
  const std::string source = dir.WriteFile("src", "source");
  dir.WriteFile("file", "other file");
  dir.MakeDir("folder");
  ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
  ASSERT_EQ(::link(source.c_str(), (dir / "hardlink").c_str()), 0);
  const std::vector<std::string> before = dir.List();

  for (const std::string target : {"file", "folder", "dangling", "hardlink"}) {
    SCOPED_TRACE(target);
    Preview({source}, {target});
    Run({OperationCode::kApplyRenames});
    EXPECT_EQ(Row(0).statusText(), "Fail");
    EXPECT_EQ(Row(0).path(), source);
    EXPECT_EQ(Row(0).title(), "src");
    EXPECT_EQ(dir.List(), before);
    EXPECT_EQ(ReadFile(source), "source");
    EXPECT_EQ(ReadFile(dir / "file"), "other file");
    // Preview numbers rows from the start, so the failed row has to go before the next target is
    // listed.
    workspace.fileList.clear();
  }
  char link[16] = {};
  // readlink returns the length, 7 for "nowhere", and writes no terminator. The zeroed buffer,
  // with its last byte held back, supplies one for the string comparison.
  ASSERT_EQ(::readlink((dir / "dangling").c_str(), link, sizeof link - 1), 7);
  EXPECT_STREQ(link, "nowhere");
}

// The failures surround no success by accident: three failing rows come before the one that works,
// so a run that stopped at the first failure would leave into-folder unmoved.
TEST_F(ApplyRenamesTest, RowsThatCannotBeRenamedFailAndTheRunGoesOn) {
  const std::string vanished = dir.WriteFile("vanished");
  const std::string keep = dir.WriteFile("keep");
  const std::string intoMissing = dir.WriteFile("into-missing");
  const std::string intoFolder = dir.WriteFile("into-folder");
  const std::string same = dir.WriteFile("same");
  dir.MakeDir("sub");
  Preview({vanished, keep, intoMissing, intoFolder, same},
          {"gone", "", "nosuch/x", "sub/moved", "same"});
  ASSERT_EQ(::unlink(vanished.c_str()), 0);
  workspace.fileList[4].SetStatus(tamsor::RowStatus::kReady);  // a status never decides anything

  Run({OperationCode::kApplyRenames});
  const std::vector<std::string> statuses{"Fail", "Fail", "Fail", "Success", "Skip"};
  for (std::size_t i = 0; i < statuses.size(); ++i)
    EXPECT_EQ(Row(i).statusText(), statuses[i]) << i;
  EXPECT_EQ(Row(3).path(), dir / "sub/moved");
  EXPECT_EQ(ReadFile(dir / "sub/moved"), "into-folder");
  // The moved file appears only as part of "sub", because the list holds the top level alone.
  // "keep" and "into-missing" failed and are still under their old names.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"into-missing", "keep", "same", "sub"}));
  EXPECT_EQ(host.status, "Result - Success : 1, Fail : 3, Skip : 1");

  // The moved row now has equal names and joins "same" among the skipped, which makes two; the
  // three failures fail again for the same reasons.
  Run({OperationCode::kApplyRenames});  // only the failed rows are tried again
  EXPECT_EQ(host.status, "Result - Success : 0, Fail : 3, Skip : 2");
}

TEST_F(ApplyRenamesTest, TwoRowsAimingAtOneNameRenameOnlyTheFirst) {
  const std::string a = dir.WriteFile("a");
  const std::string b = dir.WriteFile("b");
  Preview({a, b}, {"c", "c"});
  Run({OperationCode::kApplyRenames});
  EXPECT_EQ(Row(0).statusText(), "Success");
  EXPECT_EQ(Row(1).statusText(), "Fail");
  // A file written without explicit content holds its own name, so reading "a" from c proves that
  // the first row won.
  EXPECT_EQ(ReadFile(dir / "c"), "a");
  EXPECT_EQ(ReadFile(b), "b");
}

// Names are plain bytes to the engine, so neither invalid UTF-8 nor control characters may be
// altered or refused. The last pair differs in case only, and must not be mistaken for a taken or
// an unchanged name.
TEST_F(ApplyRenamesTest, NamesAreRenamedByteForByte) {
  // Not valid UTF-8: CP949 "가", a lone FF, a stray continuation byte, a backslash and a newline.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"\xB0\xA1.txt", "\xB0\xA1\xB3\xAA.txt"},
      {"\xFF", "\xFF\xFE"},
      {"x\x80y", "y\x80x"},
      {"a\\b.txt", "a\\c.txt"},
      {"line\nbreak", "tab\there"},
      {"case.txt", "CASE.txt"},
  };
  std::vector<std::string> paths;
  std::vector<std::string> names;
  std::vector<std::string> expected;
  for (const auto& [from, to] : cases) {
    paths.push_back(dir.WriteFile(from));
    names.push_back(to);
    expected.push_back(to);
  }
  Preview(paths, names);
  Run({OperationCode::kApplyRenames});
  // std::string orders bytes as unsigned values, so names that begin with B0 or FF sort after the
  // ASCII ones, as the listing is expected to have them.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.List(), expected);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(Row(i).statusText(), "Success") << i;
    EXPECT_EQ(ReadFile(dir / cases[i].second), cases[i].first);  // the content traces the move
  }
}

// The file inside is not listed itself; finding it under the new folder name shows that the
// contents went along.
TEST_F(ApplyRenamesTest, FoldersAreRenamedLikeFiles) {
  const std::string folder = dir.MakeDir("old folder");
  dir.WriteFile("old folder/inside");
  Preview({folder}, {"new folder"});
  Run({OperationCode::kApplyRenames});
  EXPECT_EQ(Row(0).statusText(), "Success");
  EXPECT_TRUE(Exists(dir / "new folder/inside"));
}

TEST_F(ApplyRenamesTest, CountsAlwaysAddUpToTheRows) {
  std::vector<std::string> paths;
  std::vector<std::string> names;
  // The remainders mix the outcomes: every third file does not exist, f5 keeps its name, and f1
  // and f8 both aim at g1. The test leaves open how many rows end each way and only demands that
  // every row has one of the three results and that the host's line gives the same counts.
  for (int i = 0; i < 30; ++i) {
    const std::string name = "f" + std::to_string(i);
    paths.push_back(i % 3 == 0 ? dir / ("missing" + name) : dir.WriteFile(name));
    names.push_back(i % 5 == 0 ? name : "g" + std::to_string(i % 7));
  }
  Preview(paths, names);
  Run({OperationCode::kApplyRenames});
  long long success = 0, fail = 0, skip = 0;
  for (const FileList::ConstRow row : workspace.fileList) {
    success += row.statusText() == "Success";
    fail += row.statusText() == "Fail";
    skip += row.statusText() == "Skip";
  }
  EXPECT_EQ(success + fail + skip, 30);
  EXPECT_EQ(host.status, "Result - Success : " + std::to_string(success) + ", Fail : " +
                             std::to_string(fail) + ", Skip : " + std::to_string(skip));
}

// With no rows the run must still finish and report, with a progress range of 0.
TEST_F(ApplyRenamesTest, EmptyListGivesZeroCounts) {
  Run({OperationCode::kApplyRenames});
  EXPECT_EQ(host.status, "Result - Success : 0, Fail : 0, Skip : 0");
  EXPECT_EQ(host.progressMaximum, 0);
}

}  // namespace
}  // namespace tamsor::test
