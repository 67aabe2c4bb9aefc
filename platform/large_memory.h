#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace tamsor::platform {

// Memory for the large arrays an operation fills once and drops at its end (a plan's
// entries for a million rows, a sort's keys). Fresh memory costs a page fault for each
// 4 KiB page it touches, which on a virtual machine costs more than the work done on the
// page; blocks of 1 MiB or more are asked of the system as huge pages where it
// allows them (transparent huge pages on request), a fault for each 2 MiB instead.
// Smaller blocks come from the usual heap.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block, std::size_t bytes) noexcept;

template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  explicit LargeAllocator(const LargeAllocator<U>& /*other*/) {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T))
      throw std::bad_array_new_length();
    return static_cast<T*>(AllocateLarge(n * sizeof(T)));
  }
  void deallocate(T* block, std::size_t n) noexcept { FreeLarge(block, n * sizeof(T)); }
  template <typename U>
  friend bool operator==(const LargeAllocator&, const LargeAllocator<U>&) {
    return true;
  }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

}  // namespace tamsor::platform
