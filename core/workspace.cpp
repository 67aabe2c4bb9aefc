/*
 * Ties together the state that operations share. The host and the input sources are kept by
 * address, so they must outlive their use here.
 */
#include "core/workspace.h"

#include <utility>

namespace tamsor {

// `runner` is declared last, so `*this` reaches it with the other members already built.
Workspace::Workspace(WindowHost& host, const ReplaceInputSource& replaceInputs,
                     const AddedTextSource& addedText, Handover handover,
                     const OperationTable& table, CodePage codePage)
    : host(host),
      replaceInputs(&replaceInputs),
      addedText(&addedText),
      codePage(codePage),
      runner(*this, std::move(handover), table) {}

Workspace::Workspace(WindowHost& host, Handover handover, const OperationTable& table,
                     CodePage codePage)
    : Workspace(host, NoPreviewInputs(), NoPreviewInputs(), std::move(handover), table, codePage) {}

Workspace::~Workspace() = default;

}  // namespace tamsor
