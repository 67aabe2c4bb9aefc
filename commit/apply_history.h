#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "commit/last_apply.h"

namespace tamsor {

// The Applies that the journal folder still holds (within its retention: a month, at
// most the hundred newest), for the Apply history of the window and the command line.
// Nothing here needs a window: what is taken back and applied again goes through the
// operations (operations/operation_table.h):
//   kUndoApply   the workspace's last Apply (`Workspace::lastApply`), as Ctrl+Z; with
//                the path of a journal in the command, the Apply of that journal;
//   kRedoApply   the Apply this run took back last, applied again.

// One Apply of the history, as its journal tells it.
struct ApplyHistoryEntry {
  std::string journalPath;
  // When it began: from the journal, or from the journal's name when the journal is
  // damaged before it says so.
  std::time_t begun = 0;
  std::size_t items = 0;  // items it renamed (or may have, for a run that was killed)
  // The folders it renamed in, the first few of them in the order it went, and how many
  // there are in all.
  std::vector<std::string> folders;
  std::size_t folderCount = 0;
  bool ended = false;      // false: its run was killed, or is still going
  bool takenBack = false;  // an Undo took it back (from this copy of the program or another)
  // Why the journal cannot be taken back, where it is damaged or refused; such an
  // entry holds nothing else.
  std::string problem;

  bool canBeTakenBack() const { return problem.empty() && !takenBack && items > 0; }
};

inline constexpr std::size_t kHistoryFoldersNamed = 3;

// The Applies of the journals in `folder`, newest first: at most the `kJournalsKept`
// newest journals, each read as Undo reads it (a regular file of the user's own, in
// bounded pieces). A damaged or refused journal is listed with its problem; a named
// pipe, a link, another user's file or an empty journal (an Apply that could not keep
// it) is passed over. Takes as long as the disk takes: made for a thread of its own.
std::vector<ApplyHistoryEntry> ReadApplyHistory(const std::string& folder);

// What Ctrl+Z takes back: the newest Apply in `folder` not yet taken back that still
// has an item to take back on disk (counted as `FindLastApply` counts them). The
// search stops at a damaged journal, whose problem it gives, and at an empty one (an
// Apply that lost its journal hides the ones before it, which are not offered in its
// place). Then the journals no longer wanted are removed, as `FindLastApply` removes
// them. Made for a thread of its own.
LastApplyFound FindApplyToUndo(const std::string& folder, std::time_t now);

// The time a journal's name gives ("apply-20261218T102030..."), or 0.
std::time_t JournalNameTime(std::string_view path);

}  // namespace tamsor
