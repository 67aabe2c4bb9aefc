#include "commit/rename_support.h"

#include <algorithm>
#include <cerrno>

namespace tamsor {

std::shared_ptr<const RowNote> MakeNote(RowProblem problem, int error, std::string detail) {
  return std::make_shared<const RowNote>(RowNote{problem, error, std::move(detail)});
}

std::shared_ptr<const RowNote> RenameFailureNote(platform::RenameError error,
                                                 const std::string& folderPath,
                                                 const std::string& to) {
  if (error == EEXIST)
    return MakeNote(RowProblem::kTakenOnDisk, EEXIST, folderPath + to);
  // The old name was checked just before, so a missing item on the way to a new name
  // with a '/' is the subfolder.
  if (const auto slash = to.rfind('/'); error == ENOENT && slash != std::string::npos)
    return MakeNote(RowProblem::kNoSuchSubfolder, ENOENT, folderPath + to.substr(0, slash));
  return MakeNote(RowProblem::kSystemError, error);
}

const platform::OpenFolder* FolderCache::Get(const platform::ItemIdentity& identity,
                                             const std::string& path, int& error) {
  if (!identity.known()) {
    error = ENOENT;
    return nullptr;
  }
  if (auto found = open_.find(identity); found != open_.end())
    return &found->second.folder;
  if (open_.size() >= kMaxOpen)
    open_.clear();
  platform::OpenFolder folder(path, identity);
  if (!folder.isOpen()) {
    error = folder.error();
    return nullptr;
  }
  return &open_.emplace(identity, Entry{std::move(folder), false, {}, {}}).first->second.folder;
}

platform::ItemAt FolderCache::Check(const platform::ItemIdentity& folder, const std::string& name,
                                    const platform::ItemIdentity& expected) {
  const auto found = open_.find(folder);
  if (found == open_.end())
    return {{}, false, EBADF};
  Entry& entry = found->second;
  if (!entry.read) {
    entry.read = true;
    platform::ListFolderAt(entry.folder.fd(), [&entry](std::string_view name, std::uint64_t inode,
                                                       platform::EntryKind kind) {
      if (entry.names.Add(name) == entry.found.size())
        entry.found.push_back({inode, kind});
    });
  }
  // The reading gives inode numbers only; the device is the folder's, which every
  // entry but a mount point shares.
  if (expected.device == folder.device) {
    const std::uint32_t index = entry.names.Find(name);
    if (index != NameTable::kNotFound && entry.found[index].inode == expected.inode &&
        entry.found[index].kind != platform::EntryKind::kUnknown) {
      const bool isFolder = entry.found[index].kind == platform::EntryKind::kFolder;
      // Confirmed once: the name is renamed away next, and what comes under it later is
      // not this item.
      entry.found[index].kind = platform::EntryKind::kUnknown;
      return {expected, isFolder, 0};
    }
  }
  return platform::LookAt(entry.folder.fd(), name);
}

std::string ContentsIndex::PathAtStart(std::string path) const {
  for (auto move = moves_.rbegin(); move != moves_.rend(); ++move) {
    const std::string& now = move->second;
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
      startPaths_.emplace_back(rows_[i].path, i);
    std::sort(startPaths_.begin(), startPaths_.end());
  }
  const std::string startPrefix = PathAtStart(oldPath) + '/';
  const std::string oldPrefix = oldPath + '/';
  auto it = std::lower_bound(startPaths_.begin(), startPaths_.end(),
                             std::pair<std::string, std::uint32_t>(startPrefix, 0));
  for (; it != startPaths_.end() && it->first.compare(0, startPrefix.size(), startPrefix) == 0;
       ++it) {
    std::string& path = rows_[it->second].path;
    if (path.compare(0, oldPrefix.size(), oldPrefix) == 0)
      path.replace(0, oldPath.size(), newPath);
  }
  moves_.emplace_back(oldPath, newPath);
}

}  // namespace tamsor
