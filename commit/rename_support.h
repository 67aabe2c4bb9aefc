#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commit/apply_plan.h"
#include "core/file_list.h"
#include "core/name_table.h"
#include "platform/item_identity.h"
#include "platform/path_list.h"
#include "platform/rename_noreplace.h"

// What Apply and Undo share: the folders they rename through, the rows that follow a
// renamed folder, and the reasons they give.
namespace tamsor {

std::shared_ptr<const RowNote> MakeNote(RowProblem problem, int error = 0, std::string detail = {});

// The notes of a plan's refusals. Rows refused for one reason that name one other row
// share one note: a preview that makes a million new names collide makes a note for
// each name they collide on, not for each row.
class RefusalNotes {
 public:
  explicit RefusalNotes(const FileList& rows) : rows_(rows) {}
  // Good while this object lives.
  const std::shared_ptr<const RowNote>& For(const Refusal& refusal);

 private:
  const FileList& rows_;
  std::uint64_t lastKey_ = UINT64_MAX;
  const std::shared_ptr<const RowNote>* last_ = nullptr;
  std::unordered_map<std::uint64_t, std::shared_ptr<const RowNote>> notes_;
};

// A number for the name `name` in the folder `folder`, the same for every spelling of
// it that differs in the case of ASCII letters: two steps whose names get one number
// may name one entry where case is ignored, and the second is checked only after the
// first is taken. Numbers of different names may meet now and then; that only ends a
// batch early.
std::uint64_t NameKey(const platform::ItemIdentity& folder, std::string_view name);

// Whether two sets hold an element in common.
template <typename Set>
bool ShareAny(const Set& a, const Set& b) {
  const Set& smaller = a.size() <= b.size() ? a : b;
  const Set& larger = a.size() <= b.size() ? b : a;
  for (const auto& element : smaller) {
    if (larger.contains(element))
      return true;
  }
  return false;
}

// Why a rename of the checked item `to` a name in `folderPath` failed.
std::shared_ptr<const RowNote> RenameFailureNote(platform::RenameError error,
                                                 const std::string& folderPath,
                                                 const std::string& to);

// What one reading of a folder found: each entry's name, inode number and kind, looked
// up by inode. Renames look up the item they expect, whose inode they know before its
// name is hashed or compared: one slot and one name touched per check.
class FolderReading {
 public:
  // Room for about `entries` entries before the first is added, so that reading a
  // large folder does not grow the table again and again.
  void Reserve(std::size_t entries);
  void Add(std::string_view name, std::uint64_t inode, platform::EntryKind kind);
  // The kind the reading gave `name` when it held the inode `inode`, and then forgets
  // it (a name is renamed away once it is confirmed); kUnknown when the reading does
  // not confirm it.
  platform::EntryKind Confirm(std::string_view name, std::uint64_t inode);
  // Asks the processor to fetch what a Confirm of `inode` will read first: its slot,
  // and once that is here, the name it holds.
  void PrefetchSlot(std::uint64_t inode) const;
  void PrefetchName(std::uint64_t inode) const;

  // `name` was renamed away by this run. Its entry, or on a file system that ignores
  // case the one entry that `name` spells differently, is gone from the reading.
  void Gone(std::string_view name);
  // Whether the reading holds an entry `name` that this run confirmed or renamed away,
  // or, where `name` is not in the folder as spelled, the one entry that it spells
  // differently in case only.
  bool WasRenamedAway(std::string_view name) const;

 private:
  // kGone: confirmed or renamed away by this run, no longer the item it was.
  enum class SlotState : std::uint8_t { kEmpty, kListed, kGone };
  // Sixteen bytes, so that a hundred thousand entries stay a small table.
  struct Slot {
    std::uint64_t inode = 0;
    std::uint32_t nameStart = 0;
    std::uint16_t nameLength = 0;
    platform::EntryKind kind = platform::EntryKind::kUnknown;
    SlotState state = SlotState::kEmpty;
  };
  std::size_t FirstSlot(std::uint64_t inode) const;
  void Grow();

  std::string_view NameAt(const Slot& slot) const {
    return std::string_view(names_).substr(slot.nameStart, slot.nameLength);
  }
  // The lookups by name, made the first time a name has to be found without its inode
  // (rare: a name that the reading did not confirm).
  void IndexNames() const;

  std::string names_;
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  mutable bool indexed_ = false;
  mutable NameTable byName_;        // name -> index into slotOfName_
  mutable NameTable byFoldedName_;  // name with ASCII letters in lower case
  mutable std::vector<std::size_t> slotOfName_;
  mutable std::vector<std::size_t> slotOfFoldedName_;  // SIZE_MAX: more than one
  bool anyGone_ = false;
};

// The folders renames go through, each opened once and only when it is the folder
// that was recorded. Bounded, since a list may span more folders than a process may
// hold open.
class FolderCache {
 public:
  FolderCache() = default;
  ~FolderCache();
  FolderCache(const FolderCache&) = delete;
  FolderCache& operator=(const FolderCache&) = delete;

  // The open folder, or null with the error that prevented it.
  const platform::OpenFolder* Get(const platform::ItemIdentity& identity, const std::string& path,
                                  int& error);

  // Whether the item under `name` in the open folder is `expected`. The folder's
  // entries are read once, the first time it is asked about (a system call per
  // thousands of names rather than one per name); a name the reading does not confirm
  // (one made since, a mount point, a temporary name) is looked at itself. So an item
  // swapped under its name after the reading and before its rename is not seen; one
  // swapped before the Apply or Undo began is.
  // `byReading`, when given, tells whether the reading confirmed the item.
  platform::ItemAt Check(const platform::ItemIdentity& folder, std::string_view name,
                         const platform::ItemIdentity& expected, bool* byReading = nullptr);
  // The same check, by a look at the name itself where looks follow this run's renames
  // (`platform::KnownLocalFileSystem`) and the folder has not been read; elsewhere by
  // its reading, made now if need be.
  platform::ItemAt Look(const platform::ItemIdentity& folder, std::string_view name,
                        const platform::ItemIdentity& expected, bool* byReading = nullptr);
  // After a rename of `name`, which the reading had not confirmed, in the folder: the
  // name no longer holds the item. (A confirmed name is already used up.)
  void RenamedAway(const platform::ItemIdentity& folder, std::string_view name);

  // Opens the folder and reads it on another thread while the caller prepares its
  // run (plans it, reads its journal); the first Check in it waits for the reading.
  // `forLooks`: only where Look would need the reading.
  void ReadAhead(const platform::ItemIdentity& identity, const std::string& path,
                 bool forLooks = false);

  // Called a step or two ahead of Check: the lookups of a large folder's reading miss
  // the caches, and the rename in between leaves time to fetch them.
  void PrefetchSlot(const platform::ItemIdentity& folder, const platform::ItemIdentity& item);
  void PrefetchName(const platform::ItemIdentity& folder, const platform::ItemIdentity& item);

  // Whether looks at names in the open folder follow this run's renames
  // (`platform::KnownLocalFileSystem`); false for a folder not open.
  bool LooksFollowRenames(const platform::ItemIdentity& folder);

  // How many more folders Get may open before it closes every open one.
  std::size_t roomToOpen() const { return kMaxOpen - open_.size(); }

 private:
  static constexpr std::size_t kMaxOpen = 256;
  struct Entry {
    platform::OpenFolder folder;
    bool looksFollowRenames = false;
    bool read = false;
    FolderReading reading;
    std::thread reader;  // joinable while a read-ahead may still be filling `reading`
  };
  Entry* Find(const platform::ItemIdentity& identity);
  platform::ItemAt Examine(Entry& entry, const platform::ItemIdentity& folder,
                           std::string_view name, const platform::ItemIdentity& expected,
                           bool* byReading);
  static void Read(Entry& entry);
  static void Settle(Entry& entry);
  void SettleAll();

  std::unordered_map<platform::ItemIdentity, Entry, platform::ItemIdentityHash> open_;
  // The folder asked about last: a list's rows mostly come folder by folder.
  platform::ItemIdentity lastIdentity_;
  Entry* last_ = nullptr;
};

// Rows inside a renamed folder follow it: their paths are rewritten to the folder's new
// path, at any depth, so that they are still found. Rows are looked up by the paths
// they had when the run began (the index is made at the first folder that moves); a
// folder's path now is traced back to then through the moves made since.
class ContentsIndex {
 public:
  explicit ContentsIndex(FileList& rows) : rows_(rows) {}
  void FolderMoved(const std::string& oldPath, const std::string& newPath);
  // The row moved itself into another folder (a new name with a '/'): its path at the
  // start no longer says which folder it is in, so it is followed by its path now.
  void MovedAcross(std::uint32_t row) { movedAcross_.push_back(row); }

 private:
  std::string PathAtStart(std::string path) const;

  FileList& rows_;
  std::vector<std::pair<std::string, std::uint32_t>> startPaths_;  // sorted
  std::vector<std::pair<std::string, std::string>> moves_;         // old, new; in order
  std::vector<std::uint32_t> movedAcross_;
  // Folders moved into another folder: where their contents were at the start, and
  // where the folder is now. A folder they moved into, renamed later, takes them along.
  struct AcrossFolder {
    std::vector<std::string> startPrefixes;
    std::string current;
  };
  std::vector<AcrossFolder> acrossFolders_;
};

}  // namespace tamsor
