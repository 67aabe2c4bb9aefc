#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/row_scope.h"
#include "core/tentative_rows.h"
#include "platform/large_memory.h"

namespace tamsor {

// One rename that Apply takes, in the order it takes them.
struct RenameStep {
  enum class Kind : std::uint8_t {
    kDirect,         // old name to new name
    kToTemporary,    // old name to a temporary name: the row is part of a cycle
    kFromTemporary,  // the temporary name to the new name, once the cycle's others moved
  };
  std::uint32_t row;
  Kind kind;
};

// A row that Apply fails before anything on disk changes.
struct Refusal {
  std::uint32_t row;
  RowProblem problem;
  std::uint32_t otherRow;  // the earlier row it clashes with, where the problem names one
};

// What Apply does, decided from the rows alone before anything on disk changes.
struct ApplyPlan {
  platform::LargeVector<RenameStep> steps;
  platform::LargeVector<Refusal> refusals;
  // For each row, the row whose item now holds its new name and is itself being
  // renamed away (the row then goes after it), or kNoRow.
  platform::LargeVector<std::uint32_t> waitsFor;
  static constexpr std::uint32_t kNoRow = UINT32_MAX;
};

// A row's new name can be given at all: not empty, not "." or "..", and a last
// component of at most 255 bytes. kNone when it can.
RowProblem NameProblem(std::string_view newName);

// Plans Apply for the rows. Rows whose new name is their title are skipped (neither
// stepped nor refused). Of rows that want one new name in one folder, or that name one
// item, the first in list order goes ahead and the others are refused. A row whose
// new name is the old name of another row that is renamed too goes after that row,
// and a cycle of such rows (a swap) passes through a temporary name. Otherwise the
// steps keep the list's order. Rows out of `scope` are neither stepped nor refused: their
// items stay where they are, under the names they have, for the rows in scope too.
ApplyPlan PlanRenames(const FileList& rows, const RowScope& scope = RowScope());
// The same for what a preview would make of the rows. Once its stop sign is given the
// plan ends early, unfinished: its caller throws it away.
ApplyPlan PlanRenames(const TentativeRows& rows);

}  // namespace tamsor
