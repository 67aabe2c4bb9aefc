/*
 * Keeps row paths valid while folders are renamed during a run. A moved folder is traced back to
 * its path at the start, which picks candidate rows by prefix from one sorted snapshot; their
 * current paths decide which are rewritten. Moves must be reported in the order they happen.
 */
#include "commit/contents_index.h"

#include <algorithm>

namespace tamsor {

std::string ContentsIndex::PathAtStart(std::string path) const {
  // Undone newest first: after a -> b and then b/c -> b/d, the path b/d/x goes back to b/c/x, then
  // a/c/x.
  for (auto move = moves_.rbegin(); move != moves_.rend(); ++move) {
    const std::string& now = move->second;
    // The '/' test keeps a move to a/b from matching a/bc.
    if (path.compare(0, now.size(), now) == 0 &&
        (path.size() == now.size() || path[now.size()] == '/'))
      path.replace(0, now.size(), move->first);
  }
  return path;
}

void ContentsIndex::FolderMoved(const std::string& oldPath, const std::string& newPath) {
  if (startPaths_.empty()) {
    startPaths_.reserve(rows_.size());
    for (std::uint32_t i = 0; i < rows_.size(); ++i)
      startPaths_.emplace_back(rows_[i].path(), i);
    std::sort(startPaths_.begin(), startPaths_.end());
  }
  const std::string oldPrefix = oldPath + '/';
  // Where the folder's contents were at the start: under its own path then, and under
  // the folders that were moved into it since.
  std::vector<std::string> startPrefixes = {PathAtStart(oldPath) + '/'};
  for (AcrossFolder& across : acrossFolders_) {
    if (across.current == oldPath || across.current.starts_with(oldPrefix)) {
      startPrefixes.insert(startPrefixes.end(), across.startPrefixes.begin(),
                           across.startPrefixes.end());
      across.current.replace(0, oldPath.size(), newPath);
    }
  }
  for (const std::uint32_t row : movedAcross_) {
    if (rows_[row].path().starts_with(oldPrefix))
      rows_[row].ReplacePathStart(oldPath.size(), newPath);
  }
  for (const std::string& startPrefix : startPrefixes) {
    // Paths sharing a prefix are adjacent in the sorted list, so the scan can stop at the first
    // mismatch.
    auto it = std::lower_bound(startPaths_.begin(), startPaths_.end(),
                               std::pair<std::string, std::uint32_t>(startPrefix, 0));
    for (; it != startPaths_.end() && it->first.compare(0, startPrefix.size(), startPrefix) == 0;
         ++it) {
      const FileList::Row row = rows_[it->second];
      // A row that started here may have left the folder since.
      if (row.path().starts_with(oldPrefix))
        row.ReplacePathStart(oldPath.size(), newPath);
    }
  }
  const auto parentOf = [](const std::string& path) {
    return std::string_view(path).substr(0, path.rfind('/') + 1);
  };
  // A rename within the same parent needs no entry: tracing the parent back still reaches the
  // contents.
  if (parentOf(oldPath) != parentOf(newPath))
    acrossFolders_.push_back({std::move(startPrefixes), newPath});
  moves_.emplace_back(oldPath, newPath);
}

}  // namespace tamsor
