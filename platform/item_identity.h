#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tamsor::platform {

// Which item a path named: its device and inode. Zero for an item that could not be
// looked at (it did not exist, or could not be reached).
struct ItemIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool known() const { return device != 0 || inode != 0; }
  friend bool operator==(const ItemIdentity&, const ItemIdentity&) = default;
};

// Spreads the bits of a number over the whole word (the finaliser of splitmix64), so
// that consecutive inode numbers land far apart in a hash table indexed by any of its
// bits.
constexpr std::uint64_t MixBits(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

struct ItemIdentityHash {
  std::size_t operator()(const ItemIdentity& id) const {
    return static_cast<std::size_t>(MixBits(id.inode ^ MixBits(id.device)));
  }
};

// The item `name` in the open folder `folderFd`, a link again not followed.
struct ItemAt {
  ItemIdentity identity;  // not known when there is no item: `error` says why
  bool isFolder = false;
  int error = 0;
  bool isLink = false;  // a symbolic link, which LookAt does not follow
};
ItemAt LookAt(int folderFd, const std::string& name);
// The same for the item at `path` itself.
ItemAt LookAt(const std::string& path);

// What a folder's listing says of an entry's kind, where the file system says it.
enum class EntryKind : std::uint8_t { kUnknown, kFolder, kOther, kLink };
// What a look at an entry would give, from its identity and the kind a listing gave it;
// nothing for kUnknown, which only a look tells.
std::optional<ItemAt> ItemOfEntry(const ItemIdentity& identity, EntryKind kind);

// Calls `take` with each entry's name, inode number and kind in the open folder
// `folderFd`, "." and ".." left out; false when it cannot be read. One pass over the
// folder costs a few system calls for thousands of entries, where a look at each costs
// one apiece.
bool ListFolderAt(
    int folderFd,
    const std::function<void(std::string_view name, std::uint64_t inode, EntryKind kind)>& take);

// The open folder `folderFd` is on one of the local file systems known to (ext4, tmpfs,
// XFS, Btrfs, F2FS), whose names the kernel keeps itself: a listing gives each entry
// the inode number that a look at the entry gives, and a look at a name always sees
// this process's renames. Elsewhere (overlay and FUSE file systems among them) a
// listing may number entries its own way, and a FUSE file system that ignores case
// may still answer a look at one spelling for an entry renamed away under another.
bool KnownLocalFileSystem(int folderFd);

// The folder that `path` (empty: the current folder) names, as opening it would find it.
ItemIdentity FolderIdentityOf(const std::string& path);

// When a folder last changed (an entry was added, removed or renamed in it).
struct ChangeTime {
  std::int64_t seconds = -1;
  std::int64_t nanoseconds = 0;
  bool known() const { return seconds >= 0; }
  friend bool operator==(const ChangeTime&, const ChangeTime&) = default;
};
// Not known when `path` is not the folder `expected`.
ChangeTime FolderChangeTime(const std::string& path, const ItemIdentity& expected);
// Calls `take` with each entry's name in the folder `expected` at `path`, "." and ".."
// left out; false when it is not that folder or cannot be read.
bool ReadFolderNames(const std::string& path, const ItemIdentity& expected,
                     const std::function<void(std::string_view name)>& take);

// An open folder, through which renames go to where the folder is, whatever is done to
// its path meanwhile. Closed with the object.
class OpenFolder {
 public:
  OpenFolder() = default;
  // Opens `path` (empty: the current folder) and keeps it open only when it is the
  // folder `expected`; `error` then says why not (ESTALE: another folder).
  OpenFolder(const std::string& path, const ItemIdentity& expected);
  // Opens whatever folder `path` names now; `identity()` says which.
  explicit OpenFolder(const std::string& path);
  // Opens the folder `name` in the open folder `folderFd`, never through a link: a link
  // under that name, or anything that is not a folder, is refused (ENOTDIR or ELOOP in
  // `error`). A walk through a tree goes from folder to folder this way, so that a link
  // can neither take it out of the tree nor round in a loop.
  static OpenFolder InFolder(int folderFd, const std::string& name);
  ~OpenFolder();
  OpenFolder(OpenFolder&& other) noexcept;
  OpenFolder& operator=(OpenFolder&& other) noexcept;
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int error() const { return error_; }
  // The folder's size as the file system gave it when opened: on most, a measure of
  // how many entries it holds (tmpfs counts 20 bytes an entry, ext4 its blocks).
  std::uint64_t sizeInBytes() const { return sizeInBytes_; }
  const ItemIdentity& identity() const { return identity_; }
  // When the folder last changed, as of its opening: a reading made after this holds
  // every entry of that time, and a later change moves it.
  const ChangeTime& changeTime() const { return changeTime_; }

 private:
  int fd_ = -1;
  int error_ = 0;
  std::uint64_t sizeInBytes_ = 0;
  ItemIdentity identity_{};
  ChangeTime changeTime_{};
};

}  // namespace tamsor::platform
