#include <gtest/gtest.h>

#include <stdexcept>

#include "core/operations.h"
#include "tests/support/engine_fixture.h"

namespace tamsor::test {
namespace {

TEST(SelectOperation, OneToNineNameTheirOperationsEverythingElseApplies) {
  const struct {
    OperationCode code;
    Operation expected;
  } table[] = {
      {1, &AddDroppedFiles},      {2, &PreviewReplace},       {3, &PreviewRegexReplace},
      {4, &CancelPreview},        {5, &PreviewDeleteName},    {6, &PreviewAddHead},
      {7, &PreviewAddTail},       {8, &PreviewAddDate},       {9, &PreviewNumbering},
      {0, &ApplyRenames},         {-1, &ApplyRenames},        {10, &ApplyRenames},
      {INT32_MIN, &ApplyRenames}, {INT32_MAX, &ApplyRenames},
  };
  for (const auto& row : table)
    EXPECT_EQ(SelectOperation(row.code), row.expected) << row.code;
}

// Throws from inside an operation once the given number of icons has been handed out.
class FailingHost : public RecordingHost {
 public:
  std::optional<IconHandle> SmallIconFor(const std::string& path) override {
    if (path == failOn)
      throw std::runtime_error("icon service failed");
    return RecordingHost::SmallIconFor(path);
  }
  std::string failOn;
};

struct FailingFixture {
  FailingFixture() : workspace(host, inputs, queue.MakeHandover()) {}
  void Run(OperationCode code) {
    workspace.CurrentOperation = code;
    RunOperation(workspace);
    queue.PumpUntil([this] { return !workspace.OperationBusy; });
  }
  FailingHost host;
  FixedDialogInputs inputs;
  TaskQueue queue;
  Workspace workspace;
};

TEST(OperationRunner, AnExceptionEndsTheOperationQuietlyAndTheNextOneRuns) {
  FailingFixture f;
  f.host.failOn = "/d/c";
  f.workspace.PendingDrop = {"/d/a", "/d/b", "/d/c", "/d/e"};
  f.Run(operation::kAddDroppedFiles);

  EXPECT_FALSE(f.workspace.OperationBusy);
  ASSERT_EQ(f.workspace.fileList.size(), 2u);  // what it added before the failure stays
  EXPECT_EQ(f.workspace.CurrentOperation, operation::kAddDroppedFiles);  // not reset
  EXPECT_EQ(f.host.batchDepth, 0);  // the view still gets the rows
  EXPECT_EQ(f.host.status, "Adding...Please wait");

  f.Run(operation::kPreviewNumbering);
  EXPECT_EQ(f.workspace.fileList[1].newName, "2_b");
  EXPECT_EQ(f.workspace.CurrentOperation, 0);
}

class RunnerTest : public EngineTest {};

TEST_F(RunnerTest, ACommandWhileBusyIsLostAndThePendingCodeStays) {
  AddRows({"/d/a", "/d/b"});
  workspace.CurrentOperation = operation::kPreviewNumbering;
  RunOperation(workspace);
  EXPECT_TRUE(workspace.OperationBusy);

  // Both arrive while the worker waits for the user-interface thread.
  workspace.CurrentOperation = operation::kPreviewDeleteName;
  RunOperation(workspace);
  workspace.CurrentOperation = operation::kCancelPreview;
  queue.PumpUntil([this] { return !workspace.OperationBusy; });

  EXPECT_EQ(workspace.fileList[0].newName, "1_a");  // numbering ran, once
  EXPECT_EQ(workspace.fileList[1].newName, "2_b");
  EXPECT_EQ(host.status, "Add complete");  // neither delete nor cancel ran

  Run(operation::kCancelPreview);  // and once idle, commands work again
  EXPECT_EQ(workspace.fileList[0].newName, "a");
}

TEST_F(RunnerTest, OperationRunsOnTheThreadThatDrainsTheQueue) {
  AddRows({"/d/a"});
  EXPECT_EQ(host.statusThread, std::this_thread::get_id());
}

}  // namespace
}  // namespace tamsor::test
