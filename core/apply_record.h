#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/item_identity.h"
#include "platform/large_memory.h"

namespace tamsor {

// One rename that an Apply takes: in `folder`, the item `item` from the name `from` to
// the name `to` (either may be a temporary name of a cycle).
struct ApplyStep {
  std::string folder;  // the folder's path, ending in '/', or empty for the current folder
  std::string from;
  std::string to;
  platform::ItemIdentity item;
  platform::ItemIdentity folderIdentity;
  int result = -1;  // 0 done, an error number when it failed, -1 when no outcome was written
};

// A step as the record keeps it: its names in the record's block of names and its
// folder by number, so that an Apply of a million renames read back from its journal is
// a few arrays and not three strings a step.
struct RecordedStep {
  std::uint64_t names = 0;  // where its old name starts in the record's names; its new one follows
  std::uint32_t fromLength = 0;
  std::uint32_t toLength = 0;
  platform::ItemIdentity item;
  std::uint32_t folder = 0;  // in the record's folders
  int result = -1;           // as in ApplyStep
  bool undone = false;       // taken back by Undo

  // Undo takes it back: it happened, or may have (no outcome written), and is not
  // taken back yet. A step that failed moved nothing.
  bool ToUndo() const { return !undone && (result == 0 || result == -1); }
};

struct RecordedFolder {
  std::string path;  // ending in '/', or empty for the current folder
  platform::ItemIdentity identity;
};

// Folders numbered as they come, by path and identity: the same folder, the same number.
class FolderNumbering {
 public:
  // The folder's number, and whether it was new.
  std::pair<std::uint32_t, bool> Number(const std::string& path,
                                        const platform::ItemIdentity& identity);
  const RecordedFolder& operator[](std::uint32_t number) const { return folders_[number]; }
  std::size_t size() const { return folders_.size(); }

 private:
  std::vector<RecordedFolder> folders_;
  std::unordered_map<std::string, std::uint32_t> numbers_;  // path, NUL, identity
  std::uint32_t last_ = UINT32_MAX;                         // steps mostly come folder by folder
};

// What an Apply did, as its journal records it: enough to undo it, in this run or a
// later one, and to roll back one that was killed before it ended.
struct ApplyRecord {
  std::string journalPath;  // empty when no journal was written
  // The steps are a copy of the journal's, kept by the Apply that wrote it while it had
  // `journalSize` bytes (or read from it when it had them): once it has grown (another
  // run of the program undid the Apply, say), the journal is read instead.
  bool copied = false;
  std::uint64_t journalSize = 0;
  std::time_t begun = 0;
  long long processId = 0;  // names the temporary names the run may have left
  bool ended = false;       // false: the run was killed, or is still going
  bool undone = false;
  // In the order they were taken; may be left in the journal. An Apply of a million
  // renames has a million of them (huge pages, where the system gives them).
  platform::LargeVector<RecordedStep> steps;
  FolderNumbering folders;
  platform::LargeVector<char> names;  // each step's old and new names, one after the other
  // The primitive was about to make a placeholder under these names for the step (the
  // new name, or a temporary name on the way): an empty entry there is the killed run's
  // own. Rare: only file systems without the no-replace rename have them.
  std::unordered_map<std::size_t, std::vector<std::string>> claims;
  std::size_t itemsRenamed = 0;  // what the Apply reported, for when the steps are not here
  // For the Apply of an earlier run: the items found on disk where its steps left them
  // when its journal was read back, which Undo would rename back.
  std::optional<std::size_t> itemsOnDisk;
  bool leftoversOnDisk = false;  // and a killed run's temporary names or placeholders

  // The folder's number, the folder added when it is new.
  std::uint32_t FolderNumber(const std::string& path, const platform::ItemIdentity& identity) {
    return folders.Number(path, identity).first;
  }
  void AddStep(std::uint32_t folder, std::string_view from, std::string_view to,
               const platform::ItemIdentity& item, int result = -1);
  // A step whose old name is in `names` from `start` and its new name from `middle` to
  // the end.
  void AddStepOfNames(std::uint32_t folder, std::size_t start, std::size_t middle,
                      const platform::ItemIdentity& item, int result = -1);
  // The first `count` steps, without the names of the others.
  void KeepSteps(std::size_t count);

  std::string_view From(const RecordedStep& step) const {
    return {names.data() + step.names, step.fromLength};
  }
  std::string_view To(const RecordedStep& step) const {
    return {names.data() + step.names + step.fromLength, step.toLength};
  }
  const std::string& FolderPath(const RecordedStep& step) const {
    return folders[step.folder].path;
  }
  const platform::ItemIdentity& FolderIdentity(const RecordedStep& step) const {
    return folders[step.folder].identity;
  }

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
