/*
 * Identifies items by device and inode, and ties work on a folder to an open descriptor instead of
 * a path that may come to name something else. OpenFolder opens with O_PATH, then takes identity,
 * size and change time from one fstat of that descriptor. ListFolderAt opens such a descriptor
 * again for reading, and ReadFolderNames joins the two. Failures show as a zero identity, an
 * unknown change time, false or a stored errno.
 */
#include "platform/item_identity.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tamsor::platform {
namespace {

ItemIdentity FromStat(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

ChangeTime ChangeTimeOf(const struct stat& st) {
  return {static_cast<std::int64_t>(st.st_ctim.tv_sec),
          static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
}

// The pointer may lead into `path`, so it is good only while that string lives unchanged. LookAt
// does not use this: an empty name there gives ENOENT, not the current folder.
const char* FolderArgument(const std::string& path) {
  return path.empty() ? "." : path.c_str();
}

}  // namespace

ItemAt LookAt(int folderFd, const std::string& name) {
  struct stat st {};
  if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return {{}, false, errno};
  return {FromStat(st), S_ISDIR(st.st_mode), 0, S_ISLNK(st.st_mode)};
}

std::optional<ItemAt> ItemOfEntry(const ItemIdentity& identity, EntryKind kind) {
  switch (kind) {
    case EntryKind::kFolder:
      return ItemAt{identity, true, 0, false};
    case EntryKind::kLink:
      return ItemAt{identity, false, 0, true};
    case EntryKind::kOther:
      return ItemAt{identity, false, 0, false};
    case EntryKind::kUnknown:
      break;
  }
  return std::nullopt;
}

bool ListFolderAt(
    int folderFd,
    const std::function<void(std::string_view name, std::uint64_t inode, EntryKind kind)>& take) {
  // Opened anew through "." because a descriptor from OpenFolder is O_PATH and cannot be read. The
  // new opening also starts at the first entry and leaves the caller's descriptor where it was.
  const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  for (;;) {
    // readdir() gives null both at the end and on an error, and only errno tells them apart. It is
    // cleared before each call because `take` may have left a value in it.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr)
      break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    // DT_UNKNOWN is kept apart from kOther because the entry may still be a folder or a link.
    const EntryKind kind = entry->d_type == DT_UNKNOWN ? EntryKind::kUnknown
                           : entry->d_type == DT_DIR   ? EntryKind::kFolder
                           : entry->d_type == DT_LNK   ? EntryKind::kLink
                                                       : EntryKind::kOther;
    take(name, static_cast<std::uint64_t>(entry->d_ino), kind);
  }
  // A listing cut short by an error is not the folder's.
  const bool whole = errno == 0;
  ::closedir(dir);
  return whole;
}

bool KnownLocalFileSystem(int folderFd) {
  struct statfs info {};
  if (::fstatfs(folderFd, &info) != 0)
    return false;
  // Where f_type is a signed 32-bit number, a value such as 0x9123683E would be negative; the cast
  // lets it match its case.
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x01021994UL:  // tmpfs
    case 0x58465342UL:  // XFS
    case 0x9123683EUL:  // Btrfs
    case 0xF2F52010UL:  // F2FS
      return true;
    default:
      return false;
  }
}

ItemAt LookAt(const std::string& path) {
  return LookAt(AT_FDCWD, path);
}

ItemIdentity FolderIdentityOf(const std::string& path) {
  struct stat st {};
  return ::stat(FolderArgument(path), &st) == 0 && S_ISDIR(st.st_mode) ? FromStat(st)
                                                                       : ItemIdentity{};
}

ChangeTime FolderChangeTime(const std::string& path, const ItemIdentity& expected) {
  struct stat st {};
  if (::stat(FolderArgument(path), &st) != 0 || !S_ISDIR(st.st_mode) ||
      !(FromStat(st) == expected)) {
    return {};
  }
  return ChangeTimeOf(st);
}

bool ReadFolderNames(const std::string& path, const ItemIdentity& expected,
                     const std::function<void(std::string_view name)>& take) {
  const OpenFolder folder(path, expected);
  // The listing runs only once the folder is known to be `expected`, and through that same
  // descriptor, so a path changed in between has no effect.
  return folder.isOpen() && ListFolderAt(folder.fd(), [&take](std::string_view name, std::uint64_t,
                                                              EntryKind) { take(name); });
}

OpenFolder::OpenFolder(const std::string& path, const ItemIdentity& expected) {
  // Links in the path are followed, as they were when the folder was recorded: a path
  // through a linked folder is how a file manager may hand it over. What decides is
  // that the folder found is the one recorded, so a folder swapped for a link to
  // another one is refused here, and from now on the rename goes through this
  // descriptor, which nothing done to the path can redirect.
  fd_ = ::open(FolderArgument(path), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !(FromStat(st) == expected)) {
    // ESTALE stands for a failed fstat as well as for another folder. Identity, size and change
    // time keep their defaults, so identity().known() is false.
    error_ = ESTALE;
    ::close(fd_);
    fd_ = -1;
    return;
  }
  sizeInBytes_ = static_cast<std::uint64_t>(st.st_size);
  identity_ = expected;
  changeTime_ = ChangeTimeOf(st);
}

OpenFolder::OpenFolder(const std::string& path) {
  fd_ = ::open(FolderArgument(path), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    // Kept before close(), which may change errno.
    error_ = errno;
    ::close(fd_);
    fd_ = -1;
    return;
  }
  sizeInBytes_ = static_cast<std::uint64_t>(st.st_size);
  identity_ = FromStat(st);
  changeTime_ = ChangeTimeOf(st);
}

OpenFolder OpenFolder::InFolder(int folderFd, const std::string& name) {
  OpenFolder folder;
  // With O_PATH, O_NOFOLLOW alone would open the link itself; O_DIRECTORY is what makes a link
  // fail here.
  folder.fd_ = ::openat(folderFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder.fd_ < 0) {
    folder.error_ = errno;
    return folder;
  }
  struct stat st {};
  if (::fstat(folder.fd_, &st) != 0) {
    folder.error_ = errno;
    ::close(folder.fd_);
    folder.fd_ = -1;
    return folder;
  }
  folder.sizeInBytes_ = static_cast<std::uint64_t>(st.st_size);
  folder.identity_ = FromStat(st);
  folder.changeTime_ = ChangeTimeOf(st);
  return folder;
}

OpenFolder::~OpenFolder() {
  if (fd_ >= 0)
    ::close(fd_);
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      sizeInBytes_(other.sizeInBytes_),
      identity_(other.identity_),
      changeTime_(other.changeTime_) {}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0)
      ::close(fd_);
    // The source gives up its descriptor, so that only one object closes it. It keeps its
    // identity, size and times, so isOpen() is what tells whether it can still be used.
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    sizeInBytes_ = other.sizeInBytes_;
    identity_ = other.identity_;
    changeTime_ = other.changeTime_;
  }
  return *this;
}

}  // namespace tamsor::platform
