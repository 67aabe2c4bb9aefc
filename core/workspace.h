#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/dialog_inputs.h"
#include "core/file_list.h"
#include "core/window_host.h"
#include "platform/code_page.h"

namespace tamsor {

// Selects the operation a worker runs. Every value outside 1..9 runs ApplyRenames.
using OperationCode = std::int32_t;
namespace operation {
inline constexpr OperationCode kApplyRenames = 0;
inline constexpr OperationCode kAddDroppedFiles = 1;
inline constexpr OperationCode kPreviewReplace = 2;
inline constexpr OperationCode kPreviewRegexReplace = 3;
inline constexpr OperationCode kCancelPreview = 4;
inline constexpr OperationCode kPreviewDeleteName = 5;
inline constexpr OperationCode kPreviewAddHead = 6;
inline constexpr OperationCode kPreviewAddTail = 7;
inline constexpr OperationCode kPreviewAddDate = 8;
inline constexpr OperationCode kPreviewNumbering = 9;
}  // namespace operation

// Runs `task` on the user-interface thread and returns once it has run there.
// The window passes a blocking queued call; tests pass a queue they drain themselves.
using Handover = std::function<void(const std::function<void()>& task)>;

// Everything an operation works on: the rows, their icons, the runner's state
// and the window the operations report to. One per main window.
class Workspace {
 public:
  Workspace(WindowHost& host, const DialogInputs& inputs, Handover handover,
            CodePage codePage = CodePage::kUtf8);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  FileList fileList;
  ImageList imageList1;
  std::vector<std::string> PendingDrop;  // the decoded paths of the drop being added
  OperationCode CurrentOperation = operation::kApplyRenames;
  std::atomic<bool> OperationBusy{false};

  WindowHost& host;
  const DialogInputs& inputs;
  const CodePage codePage;

 private:
  friend void RunOperation(Workspace& workspace);
  friend class TAddFile;
  Handover handover_;
  std::thread worker_;  // the last worker; joined before the next starts and at the end
};

}  // namespace tamsor
