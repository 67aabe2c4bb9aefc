/*
 * Turns journal files into history entries, and picks the Apply that Undo takes back. Both
 * searches walk the names in the order JournalNames gives and pass over files that are not
 * journals. They part at a damaged one: the history lists it and goes on, while the search for
 * Undo ends there.
 */
#include "commit/apply_history.h"

#include <unordered_set>
#include <utility>

#include "commit/journal.h"
#include "commit/journal_reader.h"
#include "platform/item_identity.h"

namespace tamsor {
namespace {

// Its summary, from the record its journal gave.
ApplyHistoryEntry Summary(const ApplyRecord& record) {
  ApplyHistoryEntry entry;
  entry.journalPath = record.journalPath;
  entry.begun = record.begun;
  entry.ended = record.ended;
  entry.takenBack = record.undone;
  std::unordered_set<platform::ItemIdentity, platform::ItemIdentityHash> items;
  std::vector<bool> folderSeen(record.folders.size(), false);
  for (const RecordedStep& step : record.steps) {
    // What it did, whatever became of it since: a step that failed moved nothing.
    if (step.result != 0 && step.result != -1)
      continue;
    // Counted by identity, so an item renamed in two steps counts once: a swap through a temporary
    // name takes three steps but gives two items.
    items.insert(step.item);
    if (!folderSeen[step.folder]) {
      folderSeen[step.folder] = true;
      ++entry.folderCount;
      // Later folders are still counted: with five, three are named and folderCount is 5.
      if (entry.folders.size() < kHistoryFoldersNamed)
        entry.folders.push_back(record.FolderPath(step));
    }
  }
  entry.items = items.size();
  return entry;
}

}  // namespace

std::time_t JournalNameTime(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string name(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
  if (!name.starts_with(kJournalPrefix))
    return 0;
  std::tm utc{};
  // Parsing stops after the seconds, so whatever follows them in the name does not matter. The
  // fields are read as UTC, hence timegm rather than mktime.
  if (::strptime(name.c_str() + kJournalPrefix.size(), "%Y%m%dT%H%M%S", &utc) == nullptr)
    return 0;
  return ::timegm(&utc);
}

std::vector<ApplyHistoryEntry> ReadApplyHistory(const std::string& folder) {
  std::vector<ApplyHistoryEntry> entries;
  if (folder.empty())
    return entries;
  for (const std::string& name : JournalNames(folder)) {
    // The limit is on entries made, so files passed over use up none of it.
    if (entries.size() == kJournalsKept)
      break;
    const std::string path = folder + "/" + name;
    JournalReading reading = ReadJournalFile(path);
    if (reading.notAJournal)
      continue;
    if (reading.record) {
      entries.push_back(Summary(*reading.record));
    } else if (!reading.problem.empty()) {
      ApplyHistoryEntry& damaged = entries.emplace_back();
      damaged.journalPath = path;
      damaged.begun = JournalNameTime(name);
      damaged.problem = std::move(reading.problem);
    }
  }
  return entries;
}

LastApplyFound FindApplyToUndo(const std::string& folder, std::time_t now) {
  LastApplyFound found;
  if (folder.empty())
    return found;
  std::size_t read = 0;
  for (const std::string& name : JournalNames(folder)) {
    if (read == kJournalsKept)
      break;
    JournalReading reading = ReadJournalFile(folder + "/" + name);
    if (reading.notAJournal)
      continue;
    // Applies already taken back count towards the limit too, unlike files that are not journals.
    ++read;
    if (!reading.record) {
      found.problem = std::move(reading.problem);
      break;  // damaged, or empty: nothing before it is offered in its place
    }
    ApplyRecord& record = *reading.record;
    // Asked before the disk is looked at, which spares that work for an Apply already taken back,
    // and again below once the counts from the disk are in.
    if (!record.AnyToUndo())
      continue;  // taken back already
    const OnDisk onDisk = LookOnDisk(record);
    record.itemsOnDisk = onDisk.items;
    record.leftoversOnDisk = onDisk.leftovers;
    if (record.AnyToUndo()) {
      found.record = std::move(record);
      break;
    }
  }
  // Comes after the search, so no journal is removed before it could be read, and runs whether or
  // not an Apply was found.
  RemoveOldJournals(folder, now);
  return found;
}

}  // namespace tamsor
