#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/file_list.h"

namespace tamsor {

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
