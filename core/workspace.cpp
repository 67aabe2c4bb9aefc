#include "core/workspace.h"

namespace tamsor {

Workspace::Workspace(WindowHost& host, const ReplaceInputSource& replaceInputs,
                     const AddedTextSource& addedText, Handover handover,
                     const OperationTable& table, CodePage codePage)
    : host(host),
      replaceInputs(replaceInputs),
      addedText(addedText),
      codePage(codePage),
      runner(*this, std::move(handover), table) {}

Workspace::~Workspace() = default;

}  // namespace tamsor
