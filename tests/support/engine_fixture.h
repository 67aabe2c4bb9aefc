#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/workspace.h"
#include "operations/operation_table.h"

namespace tamsor::test {

// Stands in for the main window and writes down what the operations asked of it.
class RecordingHost : public WindowHost {
 public:
  void SetStatusText(std::string_view text, bool repaintNow) override;
  void ResetProgress(std::size_t maximum) override;
  void StepProgress() override { ++progressPosition; }
  void KeepShowingProgress() override { progressShownWhileWaiting.push_back(progressPosition); }
  void UpdateFileCount() override { ++fileCountUpdates; }
  void BeginRowBatch() override { ++batchDepth; }
  void EndRowBatch() override {
    --batchDepth;
    ++batchesEnded;
  }
  void RepaintList() override { ++listRepaints; }
  std::optional<IconHandle> SmallIconFor(std::string_view path, platform::EntryKind kind) override;

  std::string status;
  std::thread::id statusThread;  // where the last status text came from
  std::vector<std::string> statusHistory;
  long long progressMaximum = -1;  // -1: never reset
  long long progressPosition = 0;
  // Where the progress stood at each call of KeepShowingProgress.
  std::vector<long long> progressShownWhileWaiting;
  int fileCountUpdates = 0;
  int batchDepth = 0;
  int batchesEnded = 0;
  int listRepaints = 0;
  std::set<std::string, std::less<>> pathsWithoutIcon;
  std::vector<platform::EntryKind> iconKinds;  // the kind each icon was asked for with
  IconHandle nextIcon = 100;
};

// The user-interface thread of a test: the worker's hand-over waits in a queue
// until the test thread drains it, as a message loop would.
class TaskQueue {
 public:
  Handover MakeHandover();
  // Runs queued tasks until `done` holds.
  void PumpUntil(const std::function<bool()>& done);

 private:
  struct Pending {
    const std::function<void()>* task;
    bool finished = false;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Pending*> queue_;
};

// A workspace with a recording host and a drained hand-over.
struct EngineFixture {
  EngineFixture() : workspace(host, inputs, inputs, queue.MakeHandover(), EngineOperations()) {
    workspace.photoDateReader = TAMSOR_DATE_READER;
    workspace.caseInputs = &inputs;
  }

  // Runs the command through the runner to its end; fails the test when the runner
  // refuses it.
  void Run(Command command);
  void Drop(std::vector<std::string> paths);
  void AddRows(const std::vector<std::string>& paths) { Drop(paths); }

  // One field of every row, in list order.
  std::vector<std::string> NewNames() const;
  std::vector<std::string> Statuses() const;

  RecordingHost host;
  FixedPreviewInputs inputs;
  TaskQueue queue;
  Workspace workspace;
};

// Base for TEST_F fixtures; testing::Test has a Run of its own.
class EngineTest : public testing::Test, public EngineFixture {
 protected:
  using EngineFixture::Run;
};

}  // namespace tamsor::test
