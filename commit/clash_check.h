#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/file_list.h"
#include "core/row_scope.h"
#include "core/tentative_rows.h"

namespace tamsor {

class FolderNames;
class Workspace;

// Marks each row that Apply would fail for a reason knowable now, with that reason:
// its new name is empty, "." or "..", or too long; an earlier row wants the same new
// name or renames the same item; its item is no longer under its old name, or its
// folder is gone; its new name is taken by an item that is not being renamed away; a
// '/' in it names a subfolder that does not exist. Other rows lose an earlier mark.
// Statuses stay as they are, and a row that failed keeps its reason.
void MarkClashes(Workspace& workspace);

// The same check over what a preview would make of the rows, its marks written into
// `marks` and the rows left as they are; `names` serves the check as the workspace's
// serves the other. False when the stop sign of `rows` was given and the check ended
// half-way.
bool MarkTentativeClashes(const TentativeRows& rows, TentativeMarks& marks, FolderNames& names);

// A row that carries a mark of the check (not a failed row with its reason).
bool IsMarked(FileList::ConstRow row);
std::size_t CountMarked(const FileList& rows);

// The first `keep` marked rows of `scope` in list order, and how many of its rows are
// marked in all.
struct MarkedRows {
  std::vector<std::size_t> first;
  std::size_t count = 0;
};
MarkedRows FindMarked(const FileList& rows, std::size_t keep, const RowScope& scope = RowScope());

// The next row after `from` that has a reason to tell (a mark, or why it failed), or
// the one before it when `forward` is false, going on round the end of the list and
// coming back to `from` itself last. Without `from` (no current row) the search starts
// at the list's first row, or at its last going back. None when no row has a reason.
std::optional<std::size_t> NextRowWithReason(const FileList& rows, std::optional<std::size_t> from,
                                             bool forward);

}  // namespace tamsor
