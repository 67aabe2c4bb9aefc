/*
 * Gives names dense indexes through linear probing over words that pair half a hash with an index.
 * Add appends the bytes and their end offset, then fills the slot SlotOf found; Find walks the
 * same path. The slot count is a power of two, so a mask wraps the walk, and a missing name stops
 * at a zero word.
 */
#include "core/name_table.h"

#include <functional>

namespace tamsor {
namespace {

constexpr std::uint64_t kTagBits = 0xFFFFFFFF00000000ULL;

// Index 0 is stored as 1, so a used word is never 0.
std::uint64_t SlotWord(std::uint64_t hash, std::uint32_t index) {
  return (hash & kTagBits) | (static_cast<std::uint64_t>(index) + 1);
}

}  // namespace

void NameTable::Clear() {
  bytes_.clear();
  starts_.assign(1, 0);
  slots_.clear();
}

void NameTable::Reserve(std::size_t names, std::size_t bytes) {
  bytes_.reserve(bytes);
  starts_.reserve(names + 1);
  std::size_t slots = slots_.empty() ? 64 : slots_.size();
  // For 100 names, 64 slots become 256, which Add then fills without growing.
  while (slots < names * 2)
    slots *= 2;
  if (size() == 0) {
    slots_.assign(slots, 0);  // nothing to move over
    return;
  }
  while (slots_.size() < slots)
    Grow();
}

std::uint64_t NameTable::Hash(std::string_view name) {
  return std::hash<std::string_view>()(name);
}

// The slot that holds `name`, or the empty slot where it would go. The table is never
// more than half full, so the walk ends.
std::size_t NameTable::SlotOf(std::string_view name, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t tag = hash & kTagBits;
  for (std::size_t slot = FirstSlot(hash, mask);; slot = (slot + 1) & mask) {
    const std::uint64_t word = slots_[slot];
    if (word == 0)
      return slot;
    // Different names can share a tag, so the bytes decide; a differing tag spares reading them.
    if ((word & kTagBits) == tag &&
        Name(static_cast<std::uint32_t>(word & 0xFFFFFFFFU) - 1) == name) {
      return slot;
    }
  }
}

void NameTable::Grow() {
  platform::LargeVector<std::uint64_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint64_t word : old) {
    if (word == 0)
      continue;
    // The old words all stand for different names, so the first empty slot will do and no bytes
    // are compared.
    std::size_t slot = FirstSlot(word, mask);
    while (slots_[slot] != 0)
      slot = (slot + 1) & mask;
    slots_[slot] = word;
  }
}

std::uint32_t NameTable::Add(std::string_view name) {
  // Done before SlotOf, as growing moves the slots and an empty table has none to walk: the 33rd
  // name takes 64 slots to 128.
  if ((size() + 1) * 2 > slots_.size())
    Grow();
  const std::uint64_t hash = Hash(name);
  const std::size_t slot = SlotOf(name, hash);
  if (slots_[slot] != 0)
    return static_cast<std::uint32_t>(slots_[slot] & 0xFFFFFFFFU) - 1;
  const auto index = static_cast<std::uint32_t>(size());
  bytes_.append(name);
  starts_.push_back(bytes_.size());
  slots_[slot] = SlotWord(hash, index);
  return index;
}

std::uint32_t NameTable::Find(std::string_view name) const {
  if (slots_.empty())
    return kNotFound;
  const std::uint64_t word = slots_[SlotOf(name, Hash(name))];
  return word == 0 ? kNotFound : static_cast<std::uint32_t>(word & 0xFFFFFFFFU) - 1;
}

}  // namespace tamsor
