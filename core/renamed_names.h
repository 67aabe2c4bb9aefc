#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/aside.h"
#include "core/folder_names.h"
#include "platform/item_identity.h"

namespace tamsor {

// What a run's renames tell of the names in each folder where it renamed, handed to
// the check of new names that follows the run (`FolderNames::Adopt`), which then reads
// a folder only for a name that no rename here moved. Handed over only where every
// change is known: not for a folder marked unfollowed (a killed run's leftovers
// cleared there, a rename failed, an item came in from another folder, looks there do
// not follow renames).
class RenamedNames {
 public:
  // Most runs rename in one folder: room for `names` names of `bytes` bytes in all is
  // made for it on another thread while the run begins, since fresh memory can cost
  // milliseconds a megabyte where huge pages are scarce. What is learnt meanwhile waits
  // for it, so that the run never waits for the room.
  void MakeRoomAside(const platform::ItemIdentity& folder, std::size_t names, std::size_t bytes);

  // An item is under `taken` in `folder` now, having left `freed` (empty: it left no
  // name here). The bytes the views show must last until the hand-over.
  void Learn(const platform::ItemIdentity& folder, std::string_view freed, std::string_view taken);

  void Unfollowed(const platform::ItemIdentity& folder) { unfollowed_.insert(folder); }

  void HandOver(FolderNames& names);

 private:
  struct Unlearnt {
    platform::ItemIdentity folder;
    std::string_view freed;
    std::string_view taken;
  };
  bool RoomMade(bool wait);
  void Learnt(const platform::ItemIdentity& folder, std::string_view freed, std::string_view taken);

  std::unordered_map<platform::ItemIdentity, KnownNames, platform::ItemIdentityHash> known_;
  std::unordered_set<platform::ItemIdentity, platform::ItemIdentityHash> unfollowed_;
  // The folder learnt about last: renames mostly come folder by folder.
  platform::ItemIdentity lastFolder_;
  KnownNames* last_ = nullptr;
  Aside<KnownNames> room_;  // for `known_[roomFolder_]`
  platform::ItemIdentity roomFolder_;
  std::vector<Unlearnt> unlearnt_;  // in order, while the room is being made
};

}  // namespace tamsor
