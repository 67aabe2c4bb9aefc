#include "commit/folder_cache.h"

#include <algorithm>

namespace tamsor {

void FolderCache::PrefetchSlot(const platform::ItemIdentity& folder,
                               const platform::ItemIdentity& item) {
  if (Entry* entry = Find(folder); entry != nullptr) {
    if (const FolderReading* reading = entry->reading.IfFinished())
      reading->PrefetchSlot(item.inode);
  }
}

void FolderCache::PrefetchName(const platform::ItemIdentity& folder,
                               const platform::ItemIdentity& item) {
  if (Entry* entry = Find(folder); entry != nullptr) {
    if (const FolderReading* reading = entry->reading.IfFinished())
      reading->PrefetchName(item.inode);
  }
}

bool FolderCache::LooksFollowRenames(const platform::ItemIdentity& folder) {
  const Entry* entry = Find(folder);
  return entry != nullptr && entry->looksFollowRenames;
}

void FolderCache::RenamedAway(const platform::ItemIdentity& folder, std::string_view name) {
  if (Entry* entry = Find(folder); entry != nullptr && entry->reading.holds())
    entry->reading.Get().Gone(name);
}

FolderCache::Entry* FolderCache::Find(const platform::ItemIdentity& identity) {
  if (last_ != nullptr && lastIdentity_ == identity)
    return last_;
  const auto found = open_.find(identity);
  if (found == open_.end())
    return nullptr;
  lastIdentity_ = identity;
  last_ = &found->second;
  return last_;
}

const platform::OpenFolder* FolderCache::Get(const platform::ItemIdentity& identity,
                                             const std::string& path, int& error) {
  if (!identity.known()) {
    error = ENOENT;
    return nullptr;
  }
  if (Entry* entry = Find(identity))
    return &entry->folder;
  if (open_.size() >= kMaxOpen) {
    open_.clear();
    last_ = nullptr;
  }
  platform::OpenFolder folder(path, identity);
  if (!folder.isOpen()) {
    error = folder.error();
    return nullptr;
  }
  Entry& entry = open_[identity];
  entry.folder = std::move(folder);
  entry.looksFollowRenames = platform::KnownLocalFileSystem(entry.folder.fd());
  return &entry.folder;
}

void FolderCache::Read(FolderReading& reading, int fd, std::uint64_t sizeInBytes) {
  // A folder's size says roughly how many entries it has: 20 bytes each in tmpfs,
  // more on disk file systems, which only makes the table a little larger. A size
  // that says nothing (0, a FUSE file system's guess) is bounded either way.
  constexpr std::uint64_t kBytesPerEntry = 20;
  constexpr std::uint64_t kMostReserved = std::uint64_t{1} << 21;
  reading.Reserve(static_cast<std::size_t>(std::min(sizeInBytes / kBytesPerEntry, kMostReserved)));
  // A listing cut short by an error leaves names out: each is looked at itself.
  platform::ListFolderAt(
      fd, [&reading](std::string_view entryName, std::uint64_t inode, platform::EntryKind kind) {
        reading.Add(entryName, inode, kind);
      });
}

void FolderCache::ReadAhead(const platform::ItemIdentity& identity, const std::string& path,
                            bool forLooks) {
  int error = 0;
  if (Get(identity, path, error) == nullptr)
    return;  // the first Check in it says why
  Entry* entry = Find(identity);
  if (entry->reading.holds() || (forLooks && entry->looksFollowRenames))
    return;
  entry->reading.Start({}, [fd = entry->folder.fd(), size = entry->folder.sizeInBytes()](
                               FolderReading& reading) { Read(reading, fd, size); });
}

platform::ItemAt FolderCache::Check(const platform::ItemIdentity& folder, std::string_view name,
                                    const platform::ItemIdentity& expected, bool* byReading) {
  if (byReading != nullptr)
    *byReading = false;
  Entry* entry = Find(folder);
  if (entry == nullptr)
    return {{}, false, EBADF};
  if (!entry->reading.holds()) {
    entry->reading.MakeHere({}, [fd = entry->folder.fd(), size = entry->folder.sizeInBytes()](
                                    FolderReading& reading) { Read(reading, fd, size); });
  }
  return Examine(*entry, folder, name, expected, byReading);
}

platform::ItemAt FolderCache::Look(const platform::ItemIdentity& folder, std::string_view name,
                                   const platform::ItemIdentity& expected, bool* byReading) {
  if (const Entry* entry = Find(folder);
      entry != nullptr && !entry->reading.holds() && entry->looksFollowRenames) {
    if (byReading != nullptr)
      *byReading = false;
    return platform::LookAt(entry->folder.fd(), std::string(name));
  }
  return Check(folder, name, expected, byReading);
}

platform::ItemAt FolderCache::Examine(Entry& entry, const platform::ItemIdentity& folder,
                                      std::string_view name, const platform::ItemIdentity& expected,
                                      bool* byReading) {
  FolderReading& reading = entry.reading.Get();
  // The reading gives inode numbers only; the device is the folder's, which every
  // entry but a mount point shares.
  if (expected.device == folder.device) {
    // Confirmed once: the name is renamed away next, and what comes under it later is
    // not this item.
    const platform::EntryKind kind = reading.Confirm(name, expected.inode);
    if (kind != platform::EntryKind::kUnknown) {
      if (byReading != nullptr)
        *byReading = true;
      return {expected, kind == platform::EntryKind::kFolder, 0};
    }
  }
  if (reading.WasRenamedAway(name))
    return {{}, false, ENOENT};
  return platform::LookAt(entry.folder.fd(), std::string(name));
}
}  // namespace tamsor
