#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/large_memory.h"

namespace tamsor::platform {

// Paths as bytes, one after another in one block: a drop of a million paths is two
// arrays, not a million strings of their own.
class PathList {
 public:
  PathList() = default;
  PathList(std::initializer_list<std::string_view> paths) {
    for (const std::string_view path : paths)
      push_back(path);
  }
  // NOLINTNEXTLINE: taken where a list of strings is at hand (the command line, dialogs)
  PathList(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
      push_back(path);
  }

  void push_back(std::string_view path) {
    given_ = nullptr;
    bytes_.insert(bytes_.end(), path.begin(), path.end());
    ends_.push_back(bytes_.size());
  }
  // The next path, built a piece at a time (by a reader that decodes into the block
  // without a buffer of its own), then ended as a path or dropped.
  void AddToNext(std::string_view piece) {
    given_ = nullptr;
    bytes_.insert(bytes_.end(), piece.begin(), piece.end());
  }
  void EndNext() { ends_.push_back(bytes_.size()); }
  void DropNext() { bytes_.resize(ends_.empty() ? 0 : ends_.back()); }

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t i) const {
    const std::uint64_t start = StartOf(i);
    return {Base() + start, static_cast<std::size_t>(ends_[i] - start)};
  }
  // Where path `i` begins in the block.
  std::uint64_t StartOf(std::size_t i) const { return i == 0 ? 0 : ends_[i - 1]; }
  std::size_t byteCount() const { return bytes_.size(); }
  void reserve(std::size_t paths, std::size_t bytes) {
    ends_.reserve(paths);
    bytes_.reserve(bytes);
  }
  // Gives the block away, for a list to keep the paths where they are, without a
  // copy. The paths can still be read through this list while the block's new owner
  // neither frees nor moves it.
  LargeVector<char> TakeBytes() {
    given_ = bytes_.data();
    return std::exchange(bytes_, {});
  }
  // Empties the list and gives its memory back (assigning {} would keep it).
  void clear() {
    LargeVector<char>().swap(bytes_);
    LargeVector<std::uint64_t>().swap(ends_);
    given_ = nullptr;
  }
  std::vector<std::string> ToStrings() const {
    std::vector<std::string> paths;
    paths.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
      paths.emplace_back((*this)[i]);
    return paths;
  }

 private:
  const char* Base() const { return given_ != nullptr ? given_ : bytes_.data(); }

  LargeVector<char> bytes_;
  LargeVector<std::uint64_t> ends_;
  const char* given_ = nullptr;  // the block, once given away
};

}  // namespace tamsor::platform
