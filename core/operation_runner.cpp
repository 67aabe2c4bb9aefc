#include "core/operation_runner.h"

#include <memory>

#include "core/operations.h"

namespace tamsor {

Workspace::Workspace(WindowHost& host, const DialogInputs& inputs, Handover handover,
                     CodePage codePage)
    : host(host), inputs(inputs), codePage(codePage), handover_(std::move(handover)) {}

Workspace::~Workspace() {
  if (worker_.joinable())
    worker_.join();
}

TAddFile::TAddFile(Workspace& workspace)
    : workspace_(workspace), code_(workspace.CurrentOperation) {}

TAddFile::~TAddFile() {
  workspace_.OperationBusy = false;
}

void TAddFile::Execute() {
  const Operation operation = SelectOperation(code_);
  workspace_.handover_([this, operation] {
    // The one place where a failure ends quietly: the operation stops where it
    // was, the rows keep what it changed, and the next command works as usual.
    try {
      operation(workspace_, *this);
    } catch (...) {
    }
  });
}

Operation SelectOperation(OperationCode code) {
  switch (code) {
    case operation::kAddDroppedFiles:
      return &AddDroppedFiles;
    case operation::kPreviewReplace:
      return &PreviewReplace;
    case operation::kPreviewRegexReplace:
      return &PreviewRegexReplace;
    case operation::kCancelPreview:
      return &CancelPreview;
    case operation::kPreviewDeleteName:
      return &PreviewDeleteName;
    case operation::kPreviewAddHead:
      return &PreviewAddHead;
    case operation::kPreviewAddTail:
      return &PreviewAddTail;
    case operation::kPreviewAddDate:
      return &PreviewAddDate;
    case operation::kPreviewNumbering:
      return &PreviewNumbering;
    default:
      return &ApplyRenames;
  }
}

void RunOperation(Workspace& workspace) {
  if (workspace.OperationBusy)
    return;
  // The previous worker cleared the flag in its last step; wait for its thread to end.
  if (workspace.worker_.joinable())
    workspace.worker_.join();
  auto worker = std::make_unique<TAddFile>(workspace);
  // Set before the thread starts, so that a worker can never clear it first. If the
  // thread cannot be made, the worker's destructor clears it again.
  workspace.OperationBusy = true;
  workspace.worker_ = std::thread([self = worker.get()] {
    std::unique_ptr<TAddFile> owned(self);  // the worker frees itself as it ends
    owned->Execute();
  });
  worker.release();
}

}  // namespace tamsor
