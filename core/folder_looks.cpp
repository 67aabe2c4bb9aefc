/*
 * Tells which item a path names, for many paths that share folders, with fewer calls to the
 * system. Look splits the path, finds or opens the record of its folder, and asks the system about
 * each path until the folder has had enough looks to repay reading it whole. From then on names
 * are answered from that listing, kept as it was when read, so later changes on disk do not show
 * in it.
 */
#include "core/folder_looks.h"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "core/split_path.h"

namespace tamsor {

FolderLooks::Looked FolderLooks::Look(std::string_view path) {
  const std::string_view name = path.substr(path.size() - TitleLength(path));
  Folder& folder = FolderOf(path.substr(0, path.size() - name.size()));
  return {ItemIn(folder, path, name), folder.identity};
}

platform::ItemAt FolderLooks::ItemIn(Folder& folder, std::string_view path, std::string_view name) {
  // "." and ".." are not entries of the listing, and a path ending in '/' has no name.
  if (name.empty() || name == "." || name == "..")
    return LookAtPath(path);
  if (folder.missing != 0)
    return {{}, false, folder.missing};
  if (!folder.listed) {
    ++folder.looks;
    // List comes last because it does the costly reading: it runs only once the looks, times
    // kEntriesPerLook, have caught up with the estimated entries.
    if (!folder.worthListing || folder.looks < kLooksBeforeListing ||
        folder.looks * kEntriesPerLook < folder.estimatedEntries || !List(folder, path, name)) {
      return LookAtPath(path);
    }
  }
  const std::uint32_t at = folder.listing.names.Find(name);
  if (at == NameTable::kNotFound)
    return {{}, false, ENOENT};
  const Entry& entry = folder.listing.entries[at];
  if (const std::optional<platform::ItemAt> item =
          platform::ItemOfEntry({folder.identity.device, entry.inode}, entry.kind))
    return *item;
  return LookAtPath(path);
}

platform::ItemAt FolderLooks::LookAtPath(std::string_view path) {
  path_.assign(path);  // the system wants it ending in a zero byte
  return platform::LookAt(path_);
}

FolderLooks::Folder& FolderLooks::FolderOf(std::string_view path) {
  if (last_ != nullptr && lastPath_ == path)
    return *last_;
  auto known = folders_.find(path);
  if (known == folders_.end()) {
    // Dropping all the records leaves last_ dangling until it is set again below, and ends any
    // Folder reference handed out earlier.
    if (folders_.size() >= kFoldersKept)
      folders_.clear();
    known = folders_.emplace(std::string(path), Folder{}).first;
    Folder& folder = known->second;
    const platform::OpenFolder open(known->first);
    if (!open.isOpen()) {
      // Only these two errors answer for every name in the folder. After another, such as a
      // refused permission, the items may still exist, so each is looked up by its path.
      if (open.error() == ENOENT || open.error() == ENOTDIR)
        folder.missing = open.error();
      else
        folder.identity = platform::FolderIdentityOf(known->first);
      folder.worthListing = false;
    } else {
      folder.identity = open.identity();
      folder.estimatedEntries = open.sizeInBytes() / kBytesPerEntry;
      folder.worthListing = platform::KnownLocalFileSystem(open.fd());
    }
  }
  lastPath_ = path;
  last_ = &known->second;
  return known->second;
}

bool FolderLooks::List(Folder& folder, std::string_view path, std::string_view name) {
  // Cleared before anything can fail, so a folder gets one attempt at listing.
  folder.worthListing = false;
  const platform::OpenFolder open(std::string(path.substr(0, path.size() - name.size())));
  // The path may lead to another folder by now, whose entries must not be filed under this
  // identity.
  if (!open.isOpen() || !(open.identity() == folder.identity))
    return false;
  Listing listing;
  if (!platform::ListFolderAt(open.fd(), [&listing](std::string_view entryName, std::uint64_t inode,
                                                    platform::EntryKind kind) {
        // A repeated name keeps its first entry, so that an index from names fits entries.
        if (listing.names.Add(entryName) == listing.entries.size())
          listing.entries.push_back(Entry{inode, kind});
      })) {
    return false;
  }
  const platform::ItemAt looked = LookAtPath(path);
  const std::uint32_t at = listing.names.Find(name);
  // The listing is kept only if it matches a direct look at this one name: same inode and device
  // if the item is known, no entry if not. A mount point fails on the device.
  const bool agrees = looked.identity.known()
                          ? at != NameTable::kNotFound &&
                                listing.entries[at].inode == looked.identity.inode &&
                                looked.identity.device == folder.identity.device
                          : at == NameTable::kNotFound;
  if (!agrees)
    return false;
  folder.listing = std::move(listing);
  folder.listed = true;
  return true;
}

}  // namespace tamsor
