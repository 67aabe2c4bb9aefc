/*
 * Runs the delete-name, numbering, cancel, add-head and replace previews over listed rows and
 * checks the new names, the marks and what the host was told. Most tests drop paths, use SetRow to
 * put rows into a state left by earlier work, run a command and compare the whole list. What a
 * preview reads decides whether it stacks: delete name starts from the path and cancel from the
 * title, while numbering, add head and replace build on the current new name.
 */
#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"
#include "tests/support/listed_rows.h"
#include "transforms/delete_name.h"
#include "transforms/numbering.h"

namespace tamsor::test {
namespace {

class PreviewsTest : public EngineTest {
 protected:
  // Changes the row directly, without the runner, so it must come after the drop that creates row
  // i. The status is given as its display text; an empty one means no mark.
  void SetRow(std::size_t i, const std::string& newName, const std::string& status) {
    workspace.fileList[i].SetNewName(newName);
    workspace.fileList[i].SetStatus(test::StatusOfText(status));
  }
};

// The cut is made at the last dot after the last slash. "data.old/README" thus gives an empty
// name, because the folder's dot does not count, and ".bashrc" stays whole, because its only dot
// comes first. A backslash is an ordinary character here, and the non-ASCII extension bytes come
// back unchanged.
TEST(DeletedName, KeepsTheExtensionOfTheLastComponentOnly) {
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/home/u/data.old/report.final.txt", ".txt"},
      {"/home/u/data.old/README", ""},
      {"/home/u/folder.d/sub", ""},
      {"/home/u/.bashrc", ".bashrc"},
      {"/home/u/Photo.JPG", ".JPG"},
      {"/home/u/a\\b.c", ".c"},
      {"/home/u/\xB0\xA1.\xB3\xAA", ".\xB3\xAA"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeletedName(c.path, CodePage::kUtf8), c.expected) << c.path;
  }
}

TEST_F(PreviewsTest, DeleteNameReadsThePathAndMarksEveryRowReady) {
  Drop({"/d/data.old/report.final.txt", "/d/README", "/d/.hidden"});
  // This name has no dot, so the ".txt" expected below can only come from the path.
  SetRow(0, "something else", "Fail");
  SetRow(1, "README", "Skip");
  Run({OperationCode::kPreviewDeleteName});
  EXPECT_EQ(NewNames(), (std::vector<std::string>{".txt", "", ".hidden"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "Ready", "Ready"}));
  EXPECT_EQ(host.status, "Delete FileName");
  EXPECT_EQ(host.progressMaximum, 3);  // still the drop's bar: this preview has none
  EXPECT_EQ(host.progressPosition, 3);
  Run({OperationCode::kPreviewDeleteName});  // a second run gives the same
  EXPECT_EQ(NewNames(), (std::vector<std::string>{".txt", "", ".hidden"}));
}

// Twelve rows take the numbers into two digits, which shows that the default does not pad: row 8
// gets "9_" and row 9 gets "10_".
TEST_F(PreviewsTest, NumberingFollowsListOrderAndStacks) {
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i)
    paths.push_back("/d/f" + std::to_string(i));
  Drop(paths);
  SetRow(2, "", "Fail");
  // The number belongs to the position, not the file: f1 is now first and becomes "1_f1".
  workspace.fileList.Swap(0, 1);  // as after a move
  Run({OperationCode::kPreviewNumbering});
  const auto names = NewNames();
  EXPECT_EQ(names[0], "1_f1");
  EXPECT_EQ(names[1], "2_f0");
  EXPECT_EQ(names[2], "3_");
  EXPECT_EQ(names[8], "9_f8");
  EXPECT_EQ(names[9], "10_f9");
  EXPECT_EQ(names[11], "12_f11");
  EXPECT_EQ(Statuses(), std::vector<std::string>(12, "Ready"));
  Run({OperationCode::kPreviewNumbering});
  // The second run numbers "1_f1", not the title, so the prefixes pile up until a cancel.
  EXPECT_EQ(workspace.fileList[0].newName(), "1_1_f1");
  EXPECT_EQ(host.status, "Add complete");  // numbering writes no status text
}

// Ready means that the preview has run, not that the name differs: "a" becomes "1_a", which is
// already the title.
TEST_F(PreviewsTest, NumberingThatGivesBackTheTitleIsStillReady) {
  Drop({"/d/1_a"});
  SetRow(0, "a", "");
  Run({OperationCode::kPreviewNumbering});
  EXPECT_EQ(workspace.fileList[0].newName(), workspace.fileList[0].title());
  EXPECT_EQ(workspace.fileList[0].statusText(), "Ready");
}

TEST_F(PreviewsTest, CancelPutsBackTheTitleAndClearsEveryMark) {
  Drop({"/d/a.txt", "/d/b.txt", "/d/c.txt"});
  SetRow(0, ".txt", "Ready");
  SetRow(1, "x", "Fail");
  // This row already shows its title, so only its mark has to be cleared.
  SetRow(2, "c.txt", "Success");
  const auto iconsBefore = workspace.fileList[1].iconIndex();
  Run({OperationCode::kCancelPreview});
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(Statuses(), std::vector<std::string>(3, ""));
  EXPECT_EQ(workspace.fileList[1].iconIndex(), iconsBefore);
  EXPECT_EQ(host.status, "Cancel");
}

TEST_F(PreviewsTest, EmptyListChangesOnlyTheStatusText) {
  const int repaints = host.listRepaints;
  Run({OperationCode::kPreviewDeleteName});
  EXPECT_EQ(host.status, "Delete FileName");
  Run({OperationCode::kCancelPreview});
  EXPECT_EQ(host.status, "Cancel");
  Run({OperationCode::kPreviewNumbering});
  EXPECT_TRUE(workspace.fileList.empty());
  // Each of the three runs repaints the list once, even with no rows in it.
  EXPECT_EQ(host.listRepaints, repaints + 3);
  EXPECT_EQ(host.progressMaximum, -1);
}

// A window's workspace is made before the dialogs that hold the previews' inputs: until
// one takes its place the previews read empty inputs, and from then on they read its
// values as they are when the preview runs.
TEST_F(PreviewsTest, PreviewsReadTheInputsTheWorkspaceHoldsWhenTheyRun) {
  // Shares the fixture's host and queue but has its own runner and list, and is built without any
  // inputs.
  Workspace window(host, queue.MakeHandover(), EngineOperations());
  // A failed ASSERT_TRUE leaves only this lambda; the test itself goes on.
  const auto run = [&](Command command) {
    ASSERT_TRUE(window.runner.TryRun(std::move(command)));
    queue.PumpUntil([&] { return !window.runner.busy(); });
  };
  run({OperationCode::kAddDroppedFiles, {"/d/a.txt"}});
  ASSERT_EQ(window.fileList.size(), 1u);
  run({OperationCode::kPreviewAddHead});
  run({OperationCode::kPreviewReplace});
  // With empty inputs, neither adding a head nor replacing changes the name.
  EXPECT_EQ(window.fileList[0].newName(), "a.txt");

  FixedPreviewInputs dialogs;
  dialogs.addedText = "x_";
  dialogs.replace = {"a", "b", true};
  // The workspace is given an address, so dialogs must stay alive while previews run.
  window.addedText = &dialogs;
  window.replaceInputs = &dialogs;
  run({OperationCode::kPreviewAddHead});
  EXPECT_EQ(window.fileList[0].newName(), "x_a.txt");
  run({OperationCode::kPreviewReplace});
  EXPECT_EQ(window.fileList[0].newName(), "x_b.txt");
  // Changed without setting the pointer again: the next run must already give "y_", which a copy
  // taken earlier would not.
  dialogs.addedText = "y_";
  run({OperationCode::kPreviewAddHead});
  EXPECT_EQ(window.fileList[0].newName(), "y_x_b.txt");
  EXPECT_TRUE(workspace.fileList.empty());  // the fixture's own workspace took no part
}

}  // namespace
}  // namespace tamsor::test
