/*
 * Drives workspace commands from a test and records what they ask of the host. Run starts a
 * command and then pumps the task queue on the test thread until the runner is idle; a thread that
 * hands over a task is blocked until the pump has run it. NewNames and Statuses copy one column
 * out of the list afterwards.
 */
#include "tests/support/engine_fixture.h"

#include <utility>

namespace tamsor::test {

void RecordingHost::SetStatusText(std::string_view text, bool /*repaintNow*/) {
  status = std::string(text);
  statusThread = std::this_thread::get_id();
  statusHistory.push_back(status);
}

void RecordingHost::ResetProgress(std::size_t maximum) {
  progressMaximum = static_cast<long long>(maximum);
  progressPosition = 0;
}

std::optional<IconHandle> RecordingHost::SmallIconFor(std::string_view path,
                                                      platform::EntryKind kind) {
  iconKinds.push_back(kind);
  if (pathsWithoutIcon.contains(path))
    return std::nullopt;
  return nextIcon++;
}

Handover TaskQueue::MakeHandover() {
  return [this](const std::function<void()>& task) {
    // Lives on the calling thread's stack while the queue holds only its address. That works
    // because the call does not return before `finished` is set, which also means the pumping
    // thread must not hand over tasks itself.
    Pending pending{&task};
    std::unique_lock lock(mutex_);
    queue_.push_back(&pending);
    changed_.notify_all();
    changed_.wait(lock, [&] { return pending.finished; });
  };
}

void TaskQueue::PumpUntil(const std::function<bool()>& done) {
  while (!done()) {
    Pending* pending = nullptr;
    {
      std::unique_lock lock(mutex_);
      // The wait ends after 5 ms because `done` can turn true without a task being queued, and
      // then nothing signals `changed_`.
      if (!changed_.wait_for(lock, std::chrono::milliseconds(5), [&] { return !queue_.empty(); })) {
        continue;
      }
      pending = queue_.front();
      queue_.pop_front();
    }
    (*pending->task)();
    // The task ran unlocked, so other threads could queue meanwhile. Once this lock is released
    // the waiting caller may return, and `pending` is gone.
    std::lock_guard lock(mutex_);
    pending->finished = true;
    changed_.notify_all();
  }
}

void EngineFixture::Run(Command command) {
  EXPECT_TRUE(workspace.runner.TryRun(std::move(command)));
  queue.PumpUntil([this] { return !workspace.runner.busy(); });
}

namespace {

template <typename Read>
std::vector<std::string> Field(const FileList& rows, Read read) {
  std::vector<std::string> values;
  values.reserve(rows.size());
  for (const FileList::ConstRow row : rows)
    values.emplace_back(read(row));
  return values;
}

}  // namespace

std::vector<std::string> EngineFixture::NewNames() const {
  return Field(workspace.fileList, [](FileList::ConstRow row) { return row.newName(); });
}

std::vector<std::string> EngineFixture::Statuses() const {
  return Field(workspace.fileList, [](FileList::ConstRow row) { return row.statusText(); });
}

void EngineFixture::Drop(std::vector<std::string> paths) {
  Run({OperationCode::kAddDroppedFiles, paths});
}

}  // namespace tamsor::test
