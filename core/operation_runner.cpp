#include "core/operation_runner.h"

#include <chrono>
#include <exception>
#include <string>
#include <utility>

#include "platform/log.h"

namespace tamsor {

OperationRunner::OperationRunner(Workspace& workspace, Handover handover,
                                 const OperationTable& table)
    : workspace_(workspace), handover_(std::move(handover)), table_(table) {}

OperationRunner::~OperationRunner() {
  if (thread_.joinable())
    thread_.join();
}

bool OperationRunner::TryRun(Command command) {
  if (busy_)
    return false;
  // The previous worker cleared the flag in its last step; wait for its thread to end.
  if (thread_.joinable())
    thread_.join();
  // Set before the thread starts, so that a worker can never clear it first.
  busy_ = true;
  try {
    thread_ = std::thread([this, command = std::move(command)]() mutable {
      OperationWorker worker(command);
      Work(worker);
      busy_ = false;
    });
  } catch (...) {
    busy_ = false;  // no thread could be made: the command is lost, as one refused
    throw;
  }
  return true;
}

void OperationRunner::JoinFinished() {
  if (!busy_ && thread_.joinable())
    thread_.join();
}

void OperationRunner::Work(OperationWorker& worker) {
  handover_([this, &worker] {
    // The one place where a failure ends without a dialog: the operation stops where
    // it was, the rows keep what it changed, the next command works as usual, and the
    // log says what failed.
    try {
      const Operation operation = table_.select(worker.code());
      if (beforeEach)
        beforeEach(worker.code());
      // With TAMSOR_LOG=operation=debug, how long each operation and the check after it
      // took, for measurements.
      const bool timed = platform::LogEnabled("operation", platform::LogLevel::kDebug);
      const auto start = std::chrono::steady_clock::now();
      operation(workspace_, worker);
      const auto operated = std::chrono::steady_clock::now();
      if (table_.after != nullptr)
        table_.after(workspace_, worker.code());
      if (timed) {
        const auto ms = [](auto from, auto to) {
          return std::to_string(std::chrono::duration<double, std::milli>(to - from).count());
        };
        platform::Log("operation", platform::LogLevel::kDebug,
                      std::string(table_.name(worker.code())) + " took " + ms(start, operated) +
                          " ms, the check after it " +
                          ms(operated, std::chrono::steady_clock::now()) + " ms");
      }
    } catch (const std::exception& failure) {
      platform::Log("operation", platform::LogLevel::kError,
                    std::string(table_.name(worker.code())) + " stopped: " + failure.what());
    } catch (...) {
      platform::Log(
          "operation", platform::LogLevel::kError,
          std::string(table_.name(worker.code())) + " stopped: an exception of an unknown kind");
    }
  });
}

}  // namespace tamsor
