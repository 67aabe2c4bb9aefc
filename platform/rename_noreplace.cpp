#include "platform/rename_noreplace.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/ascii.h"
#include "platform/item_identity.h"

namespace tamsor::platform {
namespace {

int SystemRenameat2(int oldDir, const char* oldPath, int newDir, const char* newPath,
                    unsigned int flags) {
  return ::renameat2(oldDir, oldPath, newDir, newPath, flags);
}
int SystemOpenat(int dir, const char* path, int flags, mode_t mode) {
  return ::openat(dir, path, flags, mode);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Lstat(int dir, const std::string& path, struct stat& st) {
  return ::fstatat(dir, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

constexpr std::size_t kNameMax = 255;
const RenameCalls* activeCalls = nullptr;

// The error numbers with which a file system says it lacks RENAME_NOREPLACE (or hard
// links). ENOTSUP is the same number as EOPNOTSUPP on Linux.
bool MeansUnsupported(int err) {
  return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Same folder, and last components that differ only in the case of ASCII letters.
bool IsCaseOnlyChange(int fromDir, const std::string& from, int toDir, const std::string& to) {
  if (fromDir != toDir || from.size() != to.size() || from == to)
    return false;
  const std::size_t nameStart = from.rfind('/') + 1;  // 0 when there is no folder
  if (to.rfind('/') + 1 != nameStart || from.compare(0, nameStart, to, 0, nameStart) != 0) {
    return false;
  }
  for (std::size_t i = nameStart; i < from.size(); ++i) {
    if (LowerAscii(from[i]) != LowerAscii(to[i]))
      return false;
  }
  return true;
}

class Renamer {
 public:
  explicit Renamer(const RenameCalls& calls, ClaimObserver* observer = nullptr)
      : calls_(calls), observer_(observer) {}

  RenameError Rename(int fromDir, const std::string& from, int toDir, const std::string& to,
                     bool allowCaseOnly) {
    if (calls_.renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0)
      return 0;
    const int err = errno;
    if (err == EEXIST)
      return allowCaseOnly ? RenameOntoSameFile(fromDir, from, toDir, to) : EEXIST;
    if (MeansUnsupported(err))
      return RenameWithoutFlag(fromDir, from, toDir, to);
    return err;
  }

 private:
  // The target exists. When it is the source itself under another spelling (a
  // case-insensitive file system), go through a temporary name. Both steps refuse
  // to replace, so if the target is another file after all (a hard link of the
  // source, or a different file on a case-sensitive file system) the second step
  // fails and the first is undone.
  RenameError RenameOntoSameFile(int fromDir, const std::string& from, int toDir,
                                 const std::string& to) {
    struct stat source {};
    struct stat target {};
    if (!Lstat(fromDir, from, source) || !Lstat(toDir, to, target))
      return EEXIST;
    // FUSE file systems may number each spelling as its own inode, so a change of
    // letter case alone also counts.
    if (!SameFile(source, target) && !IsCaseOnlyChange(fromDir, from, toDir, to))
      return EEXIST;
    const std::string temporary = UniqueTemporaryName(from, to);
    if (const RenameError err = Rename(fromDir, from, fromDir, temporary, false); err != 0)
      return err;
    const RenameError err = Rename(fromDir, temporary, toDir, to, false);
    if (err != 0)
      Rename(fromDir, temporary, fromDir, from, false);
    return err;
  }

  // No RENAME_NOREPLACE here. A hard link cannot replace anything; where links are
  // refused too, claim the target with an exclusive placeholder and rename over it.
  RenameError RenameWithoutFlag(int fromDir, const std::string& from, int toDir,
                                const std::string& to) {
    struct stat source {};
    if (!Lstat(fromDir, from, source))
      return errno;
    if (!S_ISDIR(source.st_mode)) {
      if (calls_.linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) == 0) {
        // Another program may have saved a file under the old name since: then that
        // file is its own, and the item is already under its new name. Looking just
        // before the unlink leaves only that short gap for such a save to be lost in.
        struct stat now {};
        if (!Lstat(fromDir, from, now) || !SameFile(now, source))
          return 0;
        if (calls_.unlinkat(fromDir, from.c_str(), 0) == 0)
          return 0;
        const int err = errno;
        calls_.unlinkat(toDir, to.c_str(), 0);  // the source stays whole under its old name
        return err;
      }
      if (errno != EPERM && errno != EMLINK && !MeansUnsupported(errno))
        return errno;
    }
    return RenameOverPlaceholder(fromDir, from, toDir, to, source);
  }

  RenameError RenameOverPlaceholder(int fromDir, const std::string& from, int toDir,
                                    const std::string& to, const struct stat& source) {
    struct stat placeholder {};
    if (S_ISDIR(source.st_mode)) {
      if (observer_ != nullptr)
        observer_->BeforePlaceholder(to);
      if (calls_.mkdirat(toDir, to.c_str(), 0700) != 0)
        return errno;
      if (!Lstat(toDir, to, placeholder))
        return errno;
    } else {
      if (observer_ != nullptr)
        observer_->BeforePlaceholder(to);
      const int fd = calls_.openat(toDir, to.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0)
        return errno;
      const bool stated = ::fstat(fd, &placeholder) == 0;
      ::close(fd);
      if (!stated)
        return EIO;
    }
    struct stat now {};
    RenameError err = EEXIST;
    // Replace the placeholder only while it is still the one created above.
    if (Lstat(toDir, to, now) && SameFile(now, placeholder)) {
      if (calls_.renameat(fromDir, from.c_str(), toDir, to.c_str()) != 0) {
        err = errno;
      } else if (Lstat(toDir, to, now) && SameFile(now, source)) {
        return 0;
      }
      // A plain rename between two names of one file succeeds and does nothing.
    }
    if (Lstat(toDir, to, now) && SameFile(now, placeholder))
      calls_.unlinkat(toDir, to.c_str(), S_ISDIR(placeholder.st_mode) ? AT_REMOVEDIR : 0);
    return err;
  }

  const RenameCalls& calls_;
  ClaimObserver* observer_;
};

const RenameCalls& ActiveCalls() {
  return activeCalls != nullptr ? *activeCalls : SystemRenameCalls();
}

}  // namespace

std::string UniqueTemporaryName(const std::string& name, const std::string& finalName) {
  static std::atomic<unsigned long long> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}()};
  char unique[64];
  std::snprintf(unique, sizeof unique, "%d.%llu.%016llx", static_cast<int>(::getpid()),
                counter.fetch_add(1), static_cast<unsigned long long>(random()));
  std::string temporary = std::string(kTemporaryPrefix) + unique;
  // Carries the new name where it fits, so that an item stranded by a killed run
  // can be given its name by hand.
  const std::string newName = finalName.substr(finalName.rfind('/') + 1);
  if (temporary.size() + 1 + newName.size() <= kNameMax)
    temporary += "." + newName;
  return FolderOf(name) + temporary;
}

const RenameCalls& SystemRenameCalls() {
  static const RenameCalls calls{&SystemRenameat2, &::linkat,  &::unlinkat,
                                 &SystemOpenat,    &::mkdirat, &::renameat};
  return calls;
}

ScopedRenameCalls::ScopedRenameCalls(const RenameCalls& calls) : previous_(activeCalls) {
  activeCalls = &calls;
}

ScopedRenameCalls::~ScopedRenameCalls() {
  activeCalls = previous_;
}

RenameError RenameNoReplaceAt(int fromDir, const std::string& from, int toDir,
                              const std::string& to, ClaimObserver* observer) {
  return Renamer(ActiveCalls(), observer).Rename(fromDir, from, toDir, to, true);
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  return RenameNoReplace(from, to, ActiveCalls());
}

bool RenameNoReplace(const std::string& from, const std::string& to, const RenameCalls& calls) {
  return Renamer(calls).Rename(AT_FDCWD, from, AT_FDCWD, to, true) == 0;
}

bool RenamesLeaveNoTemporaries(int folderFd) {
  if (!KnownLocalFileSystem(folderFd))
    return false;
  // The folder is open for paths only, which asks no flags: it is opened for reading.
  const int readable = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0)
    return false;
  int flags = 0;
  // A folder whose flags cannot be read may ignore case.
  const bool asked = ::ioctl(readable, FS_IOC_GETFLAGS, &flags) == 0;
  ::close(readable);
  return asked && (flags & FS_CASEFOLD_FL) == 0;
}

}  // namespace tamsor::platform
