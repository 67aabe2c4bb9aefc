#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/large_memory.h"

namespace tamsor {

// The names of one folder, for lookups by name: every name's bytes in one buffer and an
// open-addressing index of 64-bit words, so that a folder of a hundred thousand
// entries costs three allocations rather than one per name, and a lookup touches one
// slot and one name in the common case.
class NameTable {
 public:
  static constexpr std::uint32_t kNotFound = UINT32_MAX;

  void Clear();
  std::size_t size() const { return starts_.size() - 1; }
  // Room for `names` names of `bytes` bytes in all, so that a table filled to a size
  // known ahead is not made again on the way.
  void Reserve(std::size_t names, std::size_t bytes);

  // The name's index: its place in the order of adding. A name added again keeps its
  // first index.
  std::uint32_t Add(std::string_view name);
  std::uint32_t Find(std::string_view name) const;
  // Called some lookups ahead of Find: a large table is far larger than the caches.
  void Prefetch(std::string_view name) const {
    if (!slots_.empty())
      __builtin_prefetch(&slots_[FirstSlot(Hash(name), slots_.size() - 1)]);
  }
  std::string_view Name(std::uint32_t index) const {
    return std::string_view(bytes_).substr(starts_[index], starts_[index + 1] - starts_[index]);
  }

 private:
  static std::uint64_t Hash(std::string_view name);
  // A name's first slot comes from the same upper half of its hash that the slot keeps,
  // so that growing the table needs no name hashed again. The table never reaches 2^32
  // slots, since indexes are 32 bits.
  static std::size_t FirstSlot(std::uint64_t word, std::size_t mask) {
    return static_cast<std::size_t>(word >> 32) & mask;
  }
  // A slot holds the upper half of the name's hash and its index + 1; 0 is empty.
  std::size_t SlotOf(std::string_view name, std::uint64_t hash) const;
  void Grow();

  std::string bytes_;
  platform::LargeVector<std::size_t> starts_{0};  // name i is bytes_[starts_[i], starts_[i + 1])
  platform::LargeVector<std::uint64_t> slots_;
};

}  // namespace tamsor
