/*
 * Checks how an operation code becomes one running operation, and what the runner does when it is
 * busy, when the operation throws and when an observer listens. TryRun only starts a command; its
 * work on the rows and the host is done while the test thread pumps the task queue. The tests
 * therefore pump until the runner is no longer busy before they read the results. Those about
 * refused commands make their further TryRun calls before pumping, while the first operation
 * cannot finish yet.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commit/apply_renames.h"
#include "commit/cancel_preview.h"
#include "commit/undo_apply.h"
#include "core/add_dropped_files.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/listed_rows.h"
#include "tests/support/logged.h"
#include "transforms/add_text.h"
#include "transforms/change_case.h"
#include "transforms/delete_name.h"
#include "transforms/names_from_text.h"
#include "transforms/numbering.h"
#include "transforms/regex_replace.h"
#include "transforms/replace.h"

namespace tamsor::test {
namespace {

// Compares function pointers, so two codes wired to the same operation would fail here even if
// both ran. The names are checked too, because the runner's error line carries them. A new
// operation needs a row in the table, and the stray value 13 must change if the operation takes
// it.
TEST(SelectOperation, EveryCodeNamesItsOwnOperation) {
  const struct {
    OperationCode code;
    Operation expected;
    std::string_view name;
  } table[] = {
      {OperationCode::kApplyRenames, &ApplyRenames, "apply renames"},
      {OperationCode::kAddDroppedFiles, &AddDropped, "add dropped files"},
      {OperationCode::kPreviewReplace, &PreviewReplace, "preview replace"},
      {OperationCode::kPreviewRegexReplace, &PreviewRegexReplace, "preview pattern replace"},
      {OperationCode::kCancelPreview, &CancelPreview, "cancel preview"},
      {OperationCode::kPreviewDeleteName, &PreviewDeleteName, "preview delete name"},
      {OperationCode::kPreviewAddHead, &PreviewAddHead, "preview add head"},
      {OperationCode::kPreviewAddTail, &PreviewAddTail, "preview add tail"},
      {OperationCode::kPreviewAddDate, &PreviewAddDate, "preview add date"},
      {OperationCode::kPreviewNumbering, &PreviewNumbering, "preview numbering"},
      {OperationCode::kUndoApply, &UndoLastApply, "undo apply"},
      {OperationCode::kPreviewChangeCase, &PreviewChangeCase, "preview change case"},
      {OperationCode::kPreviewNamesFromText, &PreviewNamesFromText, "preview names from text"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(SelectOperation(row.code), row.expected) << row.name;
    EXPECT_EQ(OperationName(row.code), row.name);
  }
  // A value that names no operation runs none; Apply least of all.
  for (const std::int32_t stray : {-1, 13, INT32_MIN, INT32_MAX}) {
    EXPECT_THROW(SelectOperation(static_cast<OperationCode>(stray)), std::invalid_argument)
        << stray;
  }
}

// Throws from inside an operation once the given number of icons has been handed out.
class FailingHost : public RecordingHost {
 public:
  // The path decides the failure: an exact match with failOn throws before the recording host
  // hears of the request, and any other path is passed on to it.
  std::optional<IconHandle> SmallIconFor(std::string_view path, platform::EntryKind kind) override {
    if (path == failOn)
      throw std::runtime_error("icon service failed");
    return RecordingHost::SmallIconFor(path, kind);
  }
  std::string failOn;
};

// The workspace is declared last because its constructor takes the other members: they must be
// built before it and are destroyed after it. One inputs object fills both input parameters.
struct FailingFixture {
  FailingFixture() : workspace(host, inputs, inputs, queue.MakeHandover(), EngineOperations()) {}
  // Returns only when the operation has ended, by success or by exception, so the caller can read
  // rows and host at once.
  void Run(Command command) {
    EXPECT_TRUE(workspace.runner.TryRun(std::move(command)));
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
  const std::string logged = test::LoggedWhile("", [&f] {
    // Rows are added in path order: "/d/a" and "/d/b" go in, "/d/c" throws, and "/d/e" is never
    // reached, which leaves two rows.
    f.Run({OperationCode::kAddDroppedFiles, {"/d/a", "/d/b", "/d/c", "/d/e"}});
  });

  EXPECT_FALSE(f.workspace.runner.busy());
  ASSERT_EQ(f.workspace.fileList.size(), 2u);  // what it added before the failure stays
  EXPECT_EQ(f.host.batchDepth, 0);             // the view still gets the rows
  // The exception leaves the operation before any closing status text, so the one written at its
  // start remains.
  EXPECT_EQ(f.host.status, "Adding...Please wait");
  // One line, naming the operation and what failed.
  EXPECT_EQ(logged, "tamsor: error operation: add dropped files stopped: icon service failed\n");

  // Runs on the same workspace to show that the failure freed the runner and left the two rows
  // usable; the second gets number 2.
  f.Run({OperationCode::kPreviewNumbering});
  EXPECT_EQ(f.workspace.fileList[1].newName(), "2_b");
}

class RunnerTest : public EngineTest {};

// The outcome does not depend on timing: without a pump between the TryRun calls, the numbering is
// still waiting when the other commands arrive.
TEST_F(RunnerTest, ACommandWhileBusyIsRefusedAndLost) {
  AddRows({"/d/a", "/d/b"});
  ASSERT_TRUE(workspace.runner.TryRun({OperationCode::kPreviewNumbering}));
  EXPECT_TRUE(workspace.runner.busy());

  // Both arrive while the worker waits for the user-interface thread.
  EXPECT_FALSE(workspace.runner.TryRun({OperationCode::kPreviewDeleteName}));
  EXPECT_FALSE(workspace.runner.TryRun({OperationCode::kAddDroppedFiles, {"/d/c"}}));
  queue.PumpUntil([this] { return !workspace.runner.busy(); });

  EXPECT_EQ(workspace.fileList.size(), 2u);           // the refused drop added nothing
  // Numbering builds on the current new name, so a second run would have given "1_1_a".
  EXPECT_EQ(workspace.fileList[0].newName(), "1_a");  // numbering ran, once
  EXPECT_EQ(workspace.fileList[1].newName(), "2_b");
  EXPECT_EQ(host.status, "Add complete");  // delete did not run

  Run({OperationCode::kCancelPreview});  // and once idle, commands work again
  EXPECT_EQ(workspace.fileList[0].newName(), "a");
}

// The observer hears of each operation that runs, on its thread and before it changes
// anything, and never of a command refused.
TEST_F(RunnerTest, BeforeEachHearsOfEveryOperationThatRuns) {
  AddRows({"/d/a"});
  std::vector<OperationCode> heard;
  std::vector<std::string> newNameWhenHeard;
  // Set after the row is added, because the observer reads fileList[0]. It captures the local
  // vectors by reference, so each command must be pumped to its end before the test returns.
  workspace.runner.beforeEach = [&](OperationCode code) {
    EXPECT_EQ(std::this_thread::get_id(), host.statusThread);
    heard.push_back(code);
    newNameWhenHeard.emplace_back(workspace.fileList[0].newName());
  };
  ASSERT_TRUE(workspace.runner.TryRun({OperationCode::kPreviewNumbering}));
  EXPECT_FALSE(workspace.runner.TryRun({OperationCode::kPreviewDeleteName}));
  queue.PumpUntil([this] { return !workspace.runner.busy(); });
  Run({OperationCode::kCancelPreview});
  EXPECT_EQ(heard, (std::vector<OperationCode>{OperationCode::kPreviewNumbering,
                                               OperationCode::kCancelPreview}));
  // "a" is the name before numbering changed it, and "1_a" the one before cancel put the title
  // back. The refused delete left no entry in either list.
  EXPECT_EQ(newNameWhenHeard, (std::vector<std::string>{"a", "1_a"}));
}

// Adding the rows is itself an operation that writes status text, and the host notes the thread
// that wrote it. That must be this test's thread, which does the pumping.
TEST_F(RunnerTest, OperationRunsOnTheThreadThatDrainsTheQueue) {
  AddRows({"/d/a"});
  EXPECT_EQ(host.statusThread, std::this_thread::get_id());
}

}  // namespace
}  // namespace tamsor::test
