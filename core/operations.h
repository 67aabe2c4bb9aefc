#pragma once

// Every list-wide operation the runner can select, each defined beside its kind:
// adding in core/, the previews in transforms/, apply and cancel in commit/.
#include "core/operation_runner.h"

namespace tamsor {

void AddDroppedFiles(Workspace& workspace, const TAddFile& worker);
void PreviewReplace(Workspace& workspace, const TAddFile& worker);
void PreviewRegexReplace(Workspace& workspace, const TAddFile& worker);
void PreviewDeleteName(Workspace& workspace, const TAddFile& worker);
void PreviewAddHead(Workspace& workspace, const TAddFile& worker);
void PreviewAddTail(Workspace& workspace, const TAddFile& worker);
void PreviewAddDate(Workspace& workspace, const TAddFile& worker);
void PreviewNumbering(Workspace& workspace, const TAddFile& worker);
void ApplyRenames(Workspace& workspace, const TAddFile& worker);
void CancelPreview(Workspace& workspace, const TAddFile& worker);

}  // namespace tamsor
