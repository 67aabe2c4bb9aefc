#include "platform/large_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace tamsor::platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this, the heap's own blocks serve: a mapping of its own costs two system calls,
// and rounding it up to a huge page would more than double it.
constexpr std::size_t kLargeBlock = kHugePage / 2;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

}  // namespace

void* AllocateLarge(std::size_t bytes) {
  if (bytes < kLargeBlock) {
    if (void* block = std::malloc(bytes == 0 ? 1 : bytes))
      return block;
    throw std::bad_alloc();
  }
  // Mapped with a huge page's room to spare, then trimmed to start on a huge page,
  // and its end rounded up to one, so that all of the block can be huge pages. The
  // rounding costs at most 2 MiB a block; leaving the end in small pages cost a
  // fault for every 4 KiB of it, which for the columns of a million rows (blocks of
  // 1 to 16 MiB) made up half the time of adding them.
  const std::size_t length = RoundUp(bytes, kHugePage);
  void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED)
    throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = RoundUp(start, kHugePage);
  if (aligned > start)
    ::munmap(mapped, aligned - start);
  const std::uintptr_t end = start + length + kHugePage;
  if (end > aligned + length)
    ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  // A hint: where the system has no huge pages to give, the block works as it is.
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void FreeLarge(void* block, std::size_t bytes) noexcept {
  if (block == nullptr)
    return;
  if (bytes < kLargeBlock) {
    std::free(block);
    return;
  }
  ::munmap(block, RoundUp(bytes, kHugePage));
}

}  // namespace tamsor::platform
