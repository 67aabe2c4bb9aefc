#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/item_identity.h"
#include "platform/large_memory.h"

namespace tamsor {

// One rename that an Apply took or was about to take: in `folder`, the item `item`
// from the name `from` to the name `to` (either may be a temporary name of a cycle).
struct ApplyStep {
  std::string folder;  // the folder's path, ending in '/', or empty for the current folder
  std::string from;
  std::string to;
  platform::ItemIdentity item;
  platform::ItemIdentity folderIdentity;
  int result = -1;      // 0 done, an error number when it failed, -1 when no outcome was written
  bool undone = false;  // taken back by Undo
  // The primitive was about to make a placeholder under these names (the new name, or
  // a temporary name on the way): an empty entry there is the killed run's own.
  std::vector<std::string> claimed;

  // Undo takes it back: it happened, or may have (no outcome written), and is not
  // taken back yet. A step that failed moved nothing.
  bool ToUndo() const { return !undone && (result == 0 || result == -1); }
};

// What an Apply did, as its journal records it: enough to undo it, in this run or a
// later one, and to roll back one that was killed before it ended.
struct ApplyRecord {
  std::string journalPath;  // empty when no journal was written
  std::time_t begun = 0;
  long long processId = 0;  // names the temporary names the run may have left
  bool ended = false;       // false: the run was killed, or is still going
  bool undone = false;
  // In the order they were taken; may be left in the journal. An Apply of a million
  // renames has a million of them (huge pages, where the system gives them).
  platform::LargeVector<ApplyStep> steps;
  std::size_t itemsRenamed = 0;  // what the Apply reported, for when the steps are not here

  // The renames that took effect, as far as the record knows.
  std::size_t DoneCount() const;
  // The items Undo would take back: those renamed and not yet undone, and for a run
  // that was killed, those whose last step may have happened.
  std::size_t ItemsToUndo() const;
  // Whether there is any: without counting, which for a large Apply means a table of
  // every item.
  bool AnyToUndo() const;
};

}  // namespace tamsor
