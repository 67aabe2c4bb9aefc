#include "platform/rename_noreplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

namespace tamsor::platform {
namespace {

int SystemRenameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                    unsigned int flags) {
  return ::renameat2(olddirfd, oldpath, newdirfd, newpath, flags);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Lstat(const std::string& path, struct stat& st) {
  return ::lstat(path.c_str(), &st) == 0;
}

// The error numbers with which a file system says it lacks RENAME_NOREPLACE (or hard links).
constexpr std::size_t kNameMax = 255;
const RenameCalls* activeCalls = nullptr;

bool MeansUnsupported(int err) {
  // ENOTSUP is the same number as EOPNOTSUPP on Linux.
  return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Same folder, and last components that differ only in the case of ASCII letters.
bool IsCaseOnlyChange(const std::string& from, const std::string& to) {
  if (from.size() != to.size() || from == to)
    return false;
  const std::size_t nameStart = from.rfind('/') + 1;  // 0 when there is no folder
  if (to.rfind('/') + 1 != nameStart || from.compare(0, nameStart, to, 0, nameStart) != 0) {
    return false;
  }
  for (std::size_t i = nameStart; i < from.size(); ++i) {
    if (AsciiLower(from[i]) != AsciiLower(to[i]))
      return false;
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Carries the new name where it fits, so that an item stranded by a killed run
// can be given its name by hand.
std::string UniqueTemporaryName(const std::string& from, const std::string& to) {
  static std::atomic<unsigned long long> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}()};
  char unique[64];
  std::snprintf(unique, sizeof unique, "%d.%llu.%016llx", static_cast<int>(::getpid()),
                counter.fetch_add(1), static_cast<unsigned long long>(random()));
  std::string name = std::string(kTemporaryPrefix) + unique;
  const std::string newName = to.substr(to.rfind('/') + 1);
  if (name.size() + 1 + newName.size() <= kNameMax)
    name += "." + newName;
  return FolderOf(from) + name;
}

class Renamer {
 public:
  explicit Renamer(const RenameCalls& calls) : calls_(calls) {}

  bool Rename(const std::string& from, const std::string& to, bool allowCaseOnly) {
    if (calls_.renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      return true;
    }
    const int err = errno;
    if (err == EEXIST)
      return allowCaseOnly && RenameOntoSameFile(from, to);
    if (MeansUnsupported(err))
      return RenameWithoutFlag(from, to);
    return false;
  }

 private:
  // The target exists. When it is the source itself under another spelling (a
  // case-insensitive file system), go through a temporary name. Both steps refuse
  // to replace, so if the target is another file after all (a hard link of the
  // source, or a different file on a case-sensitive file system) the second step
  // fails and the first is undone.
  bool RenameOntoSameFile(const std::string& from, const std::string& to) {
    struct stat source {};
    struct stat target {};
    if (!Lstat(from, source) || !Lstat(to, target))
      return false;
    // FUSE file systems may number each spelling as its own inode, so a change of
    // letter case alone also counts.
    if (!SameFile(source, target) && !IsCaseOnlyChange(from, to))
      return false;
    const std::string temporary = UniqueTemporaryName(from, to);
    if (!Rename(from, temporary, false))
      return false;
    if (Rename(temporary, to, false))
      return true;
    Rename(temporary, from, false);
    return false;
  }

  // No RENAME_NOREPLACE here. A hard link cannot replace anything; where links are
  // refused too, claim the target with an exclusive placeholder and rename over it.
  bool RenameWithoutFlag(const std::string& from, const std::string& to) {
    struct stat source {};
    if (!Lstat(from, source))
      return false;
    if (!S_ISDIR(source.st_mode)) {
      if (calls_.link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0)
          return true;
        ::unlink(to.c_str());  // the source stays whole under its old name
        return false;
      }
      if (errno != EPERM && errno != EMLINK && !MeansUnsupported(errno))
        return false;
    }
    return RenameOverPlaceholder(from, to, source);
  }

  bool RenameOverPlaceholder(const std::string& from, const std::string& to,
                             const struct stat& source) {
    struct stat placeholder {};
    if (S_ISDIR(source.st_mode)) {
      if (::mkdir(to.c_str(), 0700) != 0 || !Lstat(to, placeholder))
        return false;
    } else {
      const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0)
        return false;
      const bool stated = ::fstat(fd, &placeholder) == 0;
      ::close(fd);
      if (!stated)
        return false;
    }
    struct stat now {};
    // Replace the placeholder only while it is still the one created above.
    if (Lstat(to, now) && SameFile(now, placeholder) &&
        calls_.rename(from.c_str(), to.c_str()) == 0) {
      // A plain rename between two names of one file succeeds and does nothing.
      if (Lstat(to, now) && SameFile(now, source))
        return true;
    }
    if (Lstat(to, now) && SameFile(now, placeholder)) {
      S_ISDIR(placeholder.st_mode) ? ::rmdir(to.c_str()) : ::unlink(to.c_str());
    }
    return false;
  }

  const RenameCalls& calls_;
};

}  // namespace

const RenameCalls& SystemRenameCalls() {
  static const RenameCalls calls{&SystemRenameat2, &::link, &::rename};
  return calls;
}

ScopedRenameCalls::ScopedRenameCalls(const RenameCalls& calls) : previous_(activeCalls) {
  activeCalls = &calls;
}

ScopedRenameCalls::~ScopedRenameCalls() {
  activeCalls = previous_;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  return RenameNoReplace(from, to, activeCalls != nullptr ? *activeCalls : SystemRenameCalls());
}

bool RenameNoReplace(const std::string& from, const std::string& to, const RenameCalls& calls) {
  return Renamer(calls).Rename(from, to, true);
}

}  // namespace tamsor::platform
