// After each preview the rows that Apply would fail are marked with the reason, before
// anything is renamed.
#include "commit/clash_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "commit/row_notes.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

class ClashCheckTest : public EngineTest {
 protected:
  // Drops the files and previews `newNames` through the runner, as a head text would:
  // each row's new name is set by hand, then an empty head text runs the check.
  void Preview(const std::vector<std::string>& paths, const std::vector<std::string>& newNames) {
    Drop(paths);
    for (std::size_t i = 0; i < newNames.size(); ++i)
      workspace.fileList[i].SetNewName(newNames[i]);
    inputs.addedText.clear();
    Run({OperationCode::kPreviewAddHead});
  }
  RowProblem ProblemOf(std::size_t row) const {
    const auto& note = workspace.fileList[row].note();
    return note == nullptr ? RowProblem::kNone : note->problem;
  }
  TempDir dir;
};

TEST_F(ClashCheckTest, EveryReasonKnowableBeforeApplyIsMarked) {
  std::vector<std::string> paths;
  for (const char* name : {"taken-by-file", "first", "second", "empty", "dot", "long", "nosub",
                           "into-sub", "freed-by-other", "moves-away", "same", "keeps"}) {
    paths.push_back(dir.WriteFile(name));
  }
  paths.push_back(dir / "same");  // the same item twice
  dir.WriteFile("occupied");
  dir.MakeDir("sub");
  Preview(paths, {"occupied", "twin", "twin", "", "..", std::string(300, 'n'), "nosuch/x", "sub/x",
                  "moves-away", "gone-elsewhere", "same2", "keeps", "same3"});

  const struct {
    RowProblem problem;
    std::string detail;
  } expected[] = {
      {RowProblem::kTakenOnDisk, dir / "occupied"},
      {RowProblem::kNone, ""},
      {RowProblem::kTakenByEarlierRow, dir / "first"},
      {RowProblem::kEmptyName, ""},
      {RowProblem::kDotName, ""},
      {RowProblem::kNameTooLong, ""},
      {RowProblem::kNoSuchSubfolder, dir / "nosuch"},
      {RowProblem::kNone, ""},  // into an existing subfolder
      {RowProblem::kNone, ""},  // its new name is freed by the next row
      {RowProblem::kNone, ""},
      {RowProblem::kNone, ""},
      {RowProblem::kNone, ""},  // no new name
      {RowProblem::kSameItemAsEarlierRow, dir / "same"},
  };
  ASSERT_EQ(workspace.fileList.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ProblemOf(i), expected[i].problem);
    if (expected[i].problem != RowProblem::kNone) {
      EXPECT_EQ(workspace.fileList[i].note()->detail, expected[i].detail);
    }
  }
  // The statuses are the preview's own.
  EXPECT_EQ(workspace.fileList[0].statusText(), "Ready");
  EXPECT_EQ(workspace.fileList[11].statusText(), "");
  EXPECT_EQ(CountMarked(workspace.fileList), 7u);
}

// Folders that cannot be found have no identity: their rows are told apart by the
// folder's path, so one new name in two such folders is no clash, and in one folder is.
TEST_F(ClashCheckTest, RowsInFoldersThatCannotBeFoundAreToldApartByTheirPaths) {
  const std::string a = dir / "gone-a";
  const std::string b = dir / "gone-b";
  Preview({a + "/x", b + "/y", a + "/z", b + "/x", a + "/x"}, {"n", "n", "n", "x2", "n2"});
  EXPECT_EQ(ProblemOf(0), RowProblem::kNone);
  EXPECT_EQ(ProblemOf(1), RowProblem::kNone);  // another folder
  EXPECT_EQ(ProblemOf(2), RowProblem::kTakenByEarlierRow);
  EXPECT_EQ(workspace.fileList[2].note()->detail, a + "/x");
  EXPECT_EQ(ProblemOf(3), RowProblem::kNone);  // the same name as row 0, in another folder
  EXPECT_EQ(ProblemOf(4), RowProblem::kSameItemAsEarlierRow);
}

TEST_F(ClashCheckTest, MarksFollowTheDiskAndThePreview) {
  Preview({dir.WriteFile("a")}, {"b"});
  EXPECT_EQ(ProblemOf(0), RowProblem::kNone);

  dir.WriteFile("b");  // the folder changed: read again at the next check
  inputs.addedText = "";
  Run({OperationCode::kPreviewAddTail});
  EXPECT_EQ(ProblemOf(0), RowProblem::kTakenOnDisk);

  Run({OperationCode::kCancelPreview});  // nothing pending, nothing marked
  EXPECT_EQ(ProblemOf(0), RowProblem::kNone);
  EXPECT_EQ(CountMarked(workspace.fileList), 0u);
}

// An item deleted after it was listed, or one whose folder went, is marked at the next
// check with the reason Apply would give; a deleted item that was not to be renamed is
// nothing to Apply.
TEST_F(ClashCheckTest, AnItemDeletedAfterItWasListedIsMarkedAtTheNextCheck) {
  dir.MakeDir("sub");
  Drop({dir.WriteFile("kept"), dir.WriteFile("deleted"), dir.WriteFile("deleted-unrenamed"),
        dir.WriteFile("sub/inner")});
  ASSERT_EQ(::unlink((dir / "deleted").c_str()), 0);
  ASSERT_EQ(::unlink((dir / "deleted-unrenamed").c_str()), 0);
  ASSERT_EQ(::unlink((dir / "sub/inner").c_str()), 0);
  ASSERT_EQ(::rmdir((dir / "sub").c_str()), 0);
  for (const auto& [row, newName] :
       std::vector<std::pair<std::size_t, std::string>>{{0, "k2"}, {1, "d2"}, {3, "i2"}}) {
    workspace.fileList[row].SetNewName(newName);
  }
  inputs.addedText.clear();
  Run({OperationCode::kPreviewAddHead});

  EXPECT_EQ(ProblemOf(0), RowProblem::kNone);
  EXPECT_EQ(ProblemOf(1), RowProblem::kItemGone);
  EXPECT_EQ(workspace.fileList[1].note()->error, ENOENT);
  EXPECT_EQ(ProblemOf(2), RowProblem::kNone);
  EXPECT_EQ(ProblemOf(3), RowProblem::kFolderChanged);
  EXPECT_EQ(workspace.fileList[3].note()->detail, dir / "sub/");
  EXPECT_EQ(CountMarked(workspace.fileList), 2u);

  // Apply fails the marked rows for the reasons they were marked with, and renames the
  // rest.
  Run({OperationCode::kApplyRenames});
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Success", "Fail", "Skip", "Fail"}));
  EXPECT_EQ(ProblemOf(1), RowProblem::kItemGone);
  EXPECT_EQ(ProblemOf(3), RowProblem::kFolderChanged);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"k2"});
}

// The rows with a reason to tell, marked or failed, are found after and before a row,
// round the end of the list; the Apply question's rows are the first marked ones.
TEST_F(ClashCheckTest, RowsWithAReasonAreFoundBothWaysRoundTheList) {
  dir.WriteFile("taken");
  Preview({dir.WriteFile("a"), dir.WriteFile("b"), dir.WriteFile("c"), dir.WriteFile("d"),
           dir.WriteFile("e")},
          {"a2", "taken", "a2", "d", "e2"});
  workspace.fileList[4].SetStatus(RowStatus::kFail);  // as an Apply leaves a row it failed
  workspace.fileList[4].SetNote(MakeNote(RowProblem::kSystemError, EACCES));
  ASSERT_EQ(ProblemOf(1), RowProblem::kTakenOnDisk);
  ASSERT_EQ(ProblemOf(2), RowProblem::kTakenByEarlierRow);

  constexpr std::optional<std::size_t> kNone;
  const struct {
    std::optional<std::size_t> from;
    bool forward;
    std::optional<std::size_t> found;
  } cases[] = {
      {kNone, true, 1}, {kNone, false, 4}, {0, true, 1},  {1, true, 2},
      {2, true, 4},     {4, true, 1},      {3, true, 4},  {1, false, 4},
      {4, false, 2},    {0, false, 4},     {99, true, 1},  // a current row the list no longer has
                                                           // counts as none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.from ? std::to_string(*c.from) : "none")
                                    << (c.forward ? " forward" : " back"));
    EXPECT_EQ(NextRowWithReason(workspace.fileList, c.from, c.forward), c.found);
  }

  const MarkedRows marked = FindMarked(workspace.fileList, 1);
  EXPECT_EQ(marked.count, 2u);  // the failed row has a reason, not a mark
  EXPECT_EQ(marked.first, std::vector<std::size_t>{1});
  EXPECT_EQ(FindMarked(workspace.fileList, 5).first, (std::vector<std::size_t>{1, 2}));

  // The only row with a reason is found from itself; none is found where none has one.
  workspace.fileList[1].SetNewName("b");
  workspace.fileList[2].SetNewName("c");
  MarkClashes(workspace);
  EXPECT_EQ(NextRowWithReason(workspace.fileList, 4, true), 4u);
  EXPECT_EQ(NextRowWithReason(workspace.fileList, 4, false), 4u);
  workspace.fileList[4].SetStatus(RowStatus::kNone);
  workspace.fileList[4].SetNote(nullptr);
  EXPECT_EQ(NextRowWithReason(workspace.fileList, 0, true), kNone);
  EXPECT_EQ(NextRowWithReason(FileList(), kNone, true), kNone);
}

TEST_F(ClashCheckTest, AFailedRowKeepsItsReason) {
  Preview({dir.WriteFile("a")}, {"b"});
  dir.WriteFile("b");
  Run({OperationCode::kApplyRenames});
  ASSERT_EQ(workspace.fileList[0].statusText(), "Fail");
  ASSERT_EQ(ProblemOf(0), RowProblem::kTakenOnDisk);
  ASSERT_EQ(::unlink((dir / "b").c_str()), 0);

  inputs.addedText = "x";  // a preview that leaves the failed row as it is
  Run({OperationCode::kPreviewRegexReplace});
  EXPECT_EQ(workspace.fileList[0].statusText(), "Fail");
  EXPECT_EQ(ProblemOf(0), RowProblem::kTakenOnDisk);
  EXPECT_EQ(CountMarked(workspace.fileList), 0u);  // a reason, not a mark
}

}  // namespace
}  // namespace tamsor::test
