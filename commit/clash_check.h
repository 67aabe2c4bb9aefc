#pragma once

#include <cstddef>

#include "core/file_list.h"

namespace tamsor {

class Workspace;

// Marks each row that Apply would fail for a reason knowable now, with that reason:
// its new name is empty, "." or "..", or too long; an earlier row wants the same new
// name or renames the same item; its item is no longer under its old name, or its
// folder is gone; its new name is taken by an item that is not being renamed away; a
// '/' in it names a subfolder that does not exist. Other rows lose an earlier mark.
// Statuses stay as they are, and a row that failed keeps its reason.
void MarkClashes(Workspace& workspace);

// A row that carries a mark of the check (not a failed row with its reason).
bool IsMarked(FileList::ConstRow row);
std::size_t CountMarked(const FileList& rows);

}  // namespace tamsor
