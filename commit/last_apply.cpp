#include "commit/last_apply.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "commit/journal.h"
#include "commit/journal_reader.h"
#include "commit/killed_run.h"
#include "platform/item_identity.h"

namespace tamsor {
namespace {

// Whether the step's item is where the step would have put it: under its new name; for
// a step whose outcome a kill left unknown, also under a temporary name of the killed
// run's (on a file system that ignores case, say), where the roll-back finds it too.
bool Moved(int folderFd, const ApplyRecord& record, const RecordedStep& step,
           KilledRunLeftovers& leftovers, const platform::ItemIdentity& folder) {
  const std::string to(record.To(step));
  if (step.result != -1)
    return platform::LookAt(folderFd, to).identity == step.item;
  return FindKilledStep(folderFd, std::string(record.From(step)), to, step.item,
                        leftovers.In(folder, folderFd))
      .has_value();
}

void RemoveOld(const std::string& folder, const std::vector<std::string>& names, std::time_t now) {
  for (std::size_t i = 1; i < names.size(); ++i) {
    const std::string path = folder + "/" + names[i];
    platform::FileReader file = platform::FileReader::OpenOwnRegularFile(path);
    if (!file.isOpen())
      continue;  // not a journal of ours to remove
    const bool old = i >= kJournalsKept || file.modified() < now - kJournalDays * 24 * 60 * 60;
    if (old && JournalDoneWith(file)) {
      file = {};
      // Not one that another running copy of the program is taking back.
      int error = 0;
      const platform::FileLock lock = platform::FileLock::TryExclusive(path, error);
      if (lock.held())
        platform::RemoveFile(path);
    }
  }
}

}  // namespace

OnDisk LookOnDisk(const ApplyRecord& record) {
  OnDisk found;
  if (record.undone)
    return found;
  // One folder open at a time: steps come folder by folder, and an Apply over ten
  // thousand folders must not take the process's every descriptor while it is counted.
  platform::OpenFolder folder;
  std::uint32_t folderNumber = UINT32_MAX;
  std::unordered_set<platform::ItemIdentity, platform::ItemIdentityHash> counted;
  KilledRunLeftovers leftovers(record, /*clear=*/false);
  // Newest first, as Undo goes: an item's last step says where it should be now; an
  // earlier one (a cycle's temporary name) where a kill may have left it.
  for (std::size_t k = record.steps.size(); k-- > 0;) {
    const RecordedStep& step = record.steps[k];
    if (!step.ToUndo())
      continue;
    if (step.folder != folderNumber) {
      folderNumber = step.folder;
      folder = platform::OpenFolder(record.FolderPath(step), record.FolderIdentity(step));
    }
    if (step.result == -1 && folder.isOpen()) {
      // What a killed run may have left beside its items: its temporary names, and the
      // placeholders under the names it claimed.
      found.leftovers = found.leftovers || !leftovers.In(folder.identity(), folder.fd()).empty();
      if (const auto claims = record.claims.find(k); claims != record.claims.end()) {
        for (const std::string& claimed : claims->second) {
          const platform::ItemAt there = platform::LookAt(folder.fd(), claimed);
          found.leftovers =
              found.leftovers || (there.identity.known() && !(there.identity == step.item));
        }
      }
    }
    if (counted.contains(step.item))
      continue;
    if (!folder.isOpen() || Moved(folder.fd(), record, step, leftovers, folder.identity()))
      counted.insert(step.item);
  }
  found.items = counted.size();
  return found;
}

void RemoveOldJournals(const std::string& folder, std::time_t now) {
  RemoveOld(folder, JournalNames(folder), now);
}

LastApplyFound FindLastApply(const std::string& folder, std::time_t now) {
  LastApplyFound found;
  if (folder.empty())
    return found;
  // One listing of the folder serves both the newest journal and the cleaning.
  const std::vector<std::string> names = JournalNames(folder);
  if (std::optional<JournalReading> newest = NewestJournal(folder, names)) {
    found.problem = std::move(newest->problem);
    if (newest->record && newest->record->AnyToUndo()) {
      const OnDisk onDisk = LookOnDisk(*newest->record);
      newest->record->itemsOnDisk = onDisk.items;
      newest->record->leftoversOnDisk = onDisk.leftovers;
      if (newest->record->AnyToUndo())
        found.record = std::move(newest->record);
    }
  }
  RemoveOld(folder, names, now);
  return found;
}

}  // namespace tamsor
