#include "core/workspace.h"

namespace tamsor {

Workspace::Workspace(WindowHost& host, const ReplaceInputSource& replaceInputs,
                     const AddedTextSource& addedText, Handover handover, OperationSelector select,
                     CodePage codePage)
    : host(host),
      replaceInputs(replaceInputs),
      addedText(addedText),
      codePage(codePage),
      runner(*this, std::move(handover), select) {}

Workspace::~Workspace() = default;

}  // namespace tamsor
