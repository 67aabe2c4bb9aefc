#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/name_table.h"
#include "platform/item_identity.h"

namespace tamsor {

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

}  // namespace tamsor
