#include <gtest/gtest.h>

#include <stdexcept>

#include "commit/apply_renames.h"
#include "commit/cancel_preview.h"
#include "commit/undo_apply.h"
#include "core/add_dropped_files.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/listed_rows.h"
#include "transforms/add_text.h"
#include "transforms/delete_name.h"
#include "transforms/numbering.h"
#include "transforms/regex_replace.h"
#include "transforms/replace.h"

namespace tamsor::test {
namespace {

TEST(SelectOperation, OneToTenNameTheirOperationsEverythingElseApplies) {
  const struct {
    OperationCode code;
    Operation expected;
  } table[] = {
      {1, &AddPendingDrop}, {2, &PreviewReplace},       {3, &PreviewRegexReplace},
      {4, &CancelPreview},  {5, &PreviewDeleteName},    {6, &PreviewAddHead},
      {7, &PreviewAddTail}, {8, &PreviewAddDate},       {9, &PreviewNumbering},
      {0, &ApplyRenames},   {-1, &ApplyRenames},        {10, &UndoLastApply},
      {11, &ApplyRenames},  {INT32_MIN, &ApplyRenames}, {INT32_MAX, &ApplyRenames},
  };
  for (const auto& row : table)
    EXPECT_EQ(SelectOperation(row.code), row.expected) << row.code;
}

// Throws from inside an operation once the given number of icons has been handed out.
class FailingHost : public RecordingHost {
 public:
  std::optional<IconHandle> SmallIconFor(std::string_view path, platform::EntryKind kind) override {
    if (path == failOn)
      throw std::runtime_error("icon service failed");
    return RecordingHost::SmallIconFor(path, kind);
  }
  std::string failOn;
};

struct FailingFixture {
  FailingFixture() : workspace(host, inputs, inputs, queue.MakeHandover(), EngineOperations()) {}
  void Run(OperationCode code) {
    workspace.currentOperation = code;
    workspace.runner.Run();
    queue.PumpUntil([this] { return !workspace.runner.busy(); });
  }
  FailingHost host;
  FixedPreviewInputs inputs;
  TaskQueue queue;
  Workspace workspace;
};

TEST(OperationRunner, AnExceptionEndsTheOperationQuietlyAndTheNextOneRuns) {
  FailingFixture f;
  f.host.failOn = "/d/c";
  f.workspace.pendingDrop = {"/d/a", "/d/b", "/d/c", "/d/e"};
  f.Run(operation::kAddDroppedFiles);

  EXPECT_FALSE(f.workspace.runner.busy());
  ASSERT_EQ(f.workspace.fileList.size(), 2u);  // what it added before the failure stays
  EXPECT_EQ(f.workspace.currentOperation, operation::kAddDroppedFiles);  // not reset
  EXPECT_EQ(f.host.batchDepth, 0);  // the view still gets the rows
  EXPECT_EQ(f.host.status, "Adding...Please wait");

  f.Run(operation::kPreviewNumbering);
  EXPECT_EQ(f.workspace.fileList[1].newName(), "2_b");
  EXPECT_EQ(f.workspace.currentOperation, 0);
}

class RunnerTest : public EngineTest {};

TEST_F(RunnerTest, ACommandWhileBusyIsLostAndThePendingCodeStays) {
  AddRows({"/d/a", "/d/b"});
  workspace.currentOperation = operation::kPreviewNumbering;
  workspace.runner.Run();
  EXPECT_TRUE(workspace.runner.busy());

  // Both arrive while the worker waits for the user-interface thread.
  workspace.currentOperation = operation::kPreviewDeleteName;
  workspace.runner.Run();
  workspace.currentOperation = operation::kCancelPreview;
  queue.PumpUntil([this] { return !workspace.runner.busy(); });

  EXPECT_EQ(workspace.fileList[0].newName(), "1_a");  // numbering ran, once
  EXPECT_EQ(workspace.fileList[1].newName(), "2_b");
  EXPECT_EQ(host.status, "Add complete");  // neither delete nor cancel ran

  Run(operation::kCancelPreview);  // and once idle, commands work again
  EXPECT_EQ(workspace.fileList[0].newName(), "a");
}

TEST_F(RunnerTest, OperationRunsOnTheThreadThatDrainsTheQueue) {
  AddRows({"/d/a"});
  EXPECT_EQ(host.statusThread, std::this_thread::get_id());
}

}  // namespace
}  // namespace tamsor::test
