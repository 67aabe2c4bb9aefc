#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "commit/folder_reading.h"
#include "core/aside.h"
#include "platform/item_identity.h"
#include "platform/rename_noreplace.h"

namespace tamsor {

// The folders renames go through, each opened once and only when it is the folder
// that was recorded. Bounded, since a list may span more folders than a process may
// hold open.
class FolderCache {
 public:
  FolderCache() = default;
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
    // Held once the folder is read or being read; after `folder`, so that a reading
    // under way ends before the folder closes.
    Aside<FolderReading> reading;
  };
  Entry* Find(const platform::ItemIdentity& identity);
  platform::ItemAt Examine(Entry& entry, const platform::ItemIdentity& folder,
                           std::string_view name, const platform::ItemIdentity& expected,
                           bool* byReading);
  static void Read(FolderReading& reading, int fd, std::uint64_t sizeInBytes);

  std::unordered_map<platform::ItemIdentity, Entry, platform::ItemIdentityHash> open_;
  // The folder asked about last: a list's rows mostly come folder by folder.
  platform::ItemIdentity lastIdentity_;
  Entry* last_ = nullptr;
};

}  // namespace tamsor
