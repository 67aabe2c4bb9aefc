#include "commit/folder_reading.h"

#include <algorithm>

#include "platform/ascii.h"

namespace tamsor {

std::size_t FolderReading::FirstSlot(std::uint64_t inode) const {
  return static_cast<std::size_t>(platform::MixBits(inode)) & (slots_.size() - 1);
}

void FolderReading::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.state == SlotState::kEmpty)
      continue;
    std::size_t at = FirstSlot(slot.inode);
    while (slots_[at].state != SlotState::kEmpty)
      at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void FolderReading::Reserve(std::size_t entries) {
  if (count_ != 0)
    return;
  std::size_t size = 64;
  while (size < entries * 2)
    size *= 2;
  if (size > slots_.size())
    slots_.assign(size, Slot{});
  names_.reserve(entries * 16);
}

void FolderReading::Add(std::string_view name, std::uint64_t inode, platform::EntryKind kind) {
  // A name past what a slot can point at is left out; it is looked at itself instead.
  if (names_.size() + name.size() > UINT32_MAX || name.size() > UINT16_MAX)
    return;
  if ((count_ + 1) * 2 > slots_.size())
    Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = FirstSlot(inode);
  while (slots_[at].state != SlotState::kEmpty)
    at = (at + 1) & mask;
  slots_[at] = Slot{inode, static_cast<std::uint32_t>(names_.size()),
                    static_cast<std::uint16_t>(name.size()), kind, SlotState::kListed};
  names_.append(name);
  ++count_;
}

platform::EntryKind FolderReading::Confirm(std::string_view name, std::uint64_t inode) {
  if (slots_.empty())
    return platform::EntryKind::kUnknown;
  const std::size_t mask = slots_.size() - 1;
  // Hard links put one inode under several names: each is a slot of its own.
  for (std::size_t at = FirstSlot(inode); slots_[at].state != SlotState::kEmpty;
       at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.state == SlotState::kListed && slot.inode == inode && slot.nameLength == name.size() &&
        NameAt(slot) == name) {
      // A listing that did not say the kind confirms nothing: the caller looks at the
      // entry itself, and the name must stay usable for that look.
      if (slot.kind == platform::EntryKind::kUnknown)
        return platform::EntryKind::kUnknown;
      slot.state = SlotState::kGone;
      anyGone_ = true;
      return slot.kind;
    }
  }
  return platform::EntryKind::kUnknown;
}

void FolderReading::PrefetchSlot(std::uint64_t inode) const {
  if (!slots_.empty())
    __builtin_prefetch(&slots_[FirstSlot(inode)]);
}

void FolderReading::PrefetchName(std::uint64_t inode) const {
  if (slots_.empty())
    return;
  const Slot& slot = slots_[FirstSlot(inode)];
  if (slot.state == SlotState::kListed && slot.inode == inode)
    __builtin_prefetch(names_.data() + slot.nameStart);
}

void FolderReading::IndexNames() const {
  if (indexed_)
    return;
  indexed_ = true;
  for (std::size_t at = 0; at < slots_.size(); ++at) {
    if (slots_[at].state == SlotState::kEmpty)
      continue;
    if (byName_.Add(NameAt(slots_[at])) == slotOfName_.size())
      slotOfName_.push_back(at);
    const std::uint32_t folded = byFoldedName_.Add(platform::LowerAscii(NameAt(slots_[at])));
    if (folded == slotOfFoldedName_.size()) {
      slotOfFoldedName_.push_back(at);
    } else {
      slotOfFoldedName_[folded] = SIZE_MAX;
    }
  }
}

void FolderReading::Gone(std::string_view name) {
  IndexNames();
  std::size_t at = SIZE_MAX;
  if (const std::uint32_t exact = byName_.Find(name); exact != NameTable::kNotFound) {
    at = slotOfName_[exact];
  } else if (const std::uint32_t folded = byFoldedName_.Find(platform::LowerAscii(name));
             folded != NameTable::kNotFound) {
    // Not in the folder as spelled, yet it named an item: the file system ignores case,
    // and the entry is the one name that differs from it in case only. Its other
    // spelling may still answer from the kernel's cache of names, for an item that has
    // gone from it.
    at = slotOfFoldedName_[folded];
  }
  if (at == SIZE_MAX)
    return;
  slots_[at].state = SlotState::kGone;
  anyGone_ = true;
}

bool FolderReading::WasRenamedAway(std::string_view name) const {
  if (!anyGone_)
    return false;
  IndexNames();
  if (const std::uint32_t exact = byName_.Find(name); exact != NameTable::kNotFound)
    return slots_[slotOfName_[exact]].state == SlotState::kGone;
  // Not in the folder as spelled: on a file system that ignores case it is another
  // spelling of the one entry it matches without case, and goes with it.
  const std::uint32_t folded = byFoldedName_.Find(platform::LowerAscii(name));
  return folded != NameTable::kNotFound && slotOfFoldedName_[folded] != SIZE_MAX &&
         slots_[slotOfFoldedName_[folded]].state == SlotState::kGone;
}
}  // namespace tamsor
