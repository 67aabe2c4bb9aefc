#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "core/apply_record.h"

namespace tamsor {

// The last Apply of an earlier run of the program, as found at start.
struct LastApplyFound {
  // An Apply with items left to take back (their number in `itemsOnDisk`).
  std::optional<ApplyRecord> record;
  // Why the newest journal was refused, for the status bar; empty when it was not.
  std::string problem;
};

// Reads the newest journal in `folder` and counts, by looking at each on disk, the
// items that Undo would rename back: an item is counted when it is under the name one
// of its steps gave it. A step that a killed run wrote ahead and never took, and an
// item that an earlier Undo put back without writing so, count for nothing; an Apply
// with none is offered only to clear what its killed run left. Then the
// journals no longer wanted are removed (`RemoveOldJournals`). Made for a thread of its
// own: it takes as long as the disk takes.
LastApplyFound FindLastApply(const std::string& folder, std::time_t now);

// What an Undo of `record` would find on disk: how many items it would rename back (an
// item in a folder that cannot be opened where the record says, a folder that the Apply
// renamed too, is counted, as Undo will try it), and whether a killed run left
// temporary names or placeholders for it to clear.
struct OnDisk {
  std::size_t items = 0;
  bool leftovers = false;
};
OnDisk LookOnDisk(const ApplyRecord& record);

// Journals are kept for a month, at most the hundred newest: older ones of applies that
// ended, or that a roll-back took back, are removed. One of an Apply that was killed and
// not yet rolled back is kept whatever its age, and so is the newest.
inline constexpr std::time_t kJournalDays = 30;
inline constexpr std::size_t kJournalsKept = 100;
void RemoveOldJournals(const std::string& folder, std::time_t now);

}  // namespace tamsor
