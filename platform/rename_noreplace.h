#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <string>

namespace tamsor::platform {

// Every call through which the rename primitive changes the disk. Tests swap single
// entries to reproduce file systems that this machine cannot mount (one whose
// renameat2 refuses RENAME_NOREPLACE with EINVAL, say) or to stop the process at
// any one of them.
struct RenameCalls {
  int (*renameat2)(int oldDir, const char* oldPath, int newDir, const char* newPath,
                   unsigned int flags);
  int (*linkat)(int oldDir, const char* oldPath, int newDir, const char* newPath, int flags);
  int (*unlinkat)(int dir, const char* path, int flags);
  int (*openat)(int dir, const char* path, int flags, mode_t mode);
  int (*mkdirat)(int dir, const char* path, mode_t mode);
  int (*renameat)(int oldDir, const char* oldPath, int newDir, const char* newPath);
};

const RenameCalls& SystemRenameCalls();

// Makes the primitive use other calls while it lives, for the whole process: how
// tests reach it through the engine's own apply.
class ScopedRenameCalls {
 public:
  explicit ScopedRenameCalls(const RenameCalls& calls);
  ~ScopedRenameCalls();
  ScopedRenameCalls(const ScopedRenameCalls&) = delete;
  ScopedRenameCalls& operator=(const ScopedRenameCalls&) = delete;

 private:
  const RenameCalls* previous_;
};

// Prefix of the temporary names that a rename may pass through:
// ".tamsor-renaming.<pid>.<n>.<random>.<new name>" (the new name is left out when
// the whole would pass 255 bytes). A file under such a name can only come from a
// run that was killed between two steps of one rename.
inline constexpr char kTemporaryPrefix[] = ".tamsor-renaming.";

// 0 on success, otherwise the error number of the step that failed (EEXIST when the
// target is taken); nothing has changed on disk after a failure.
using RenameError = int;

// Told just before the primitive makes an empty placeholder under a name to claim it
// (file systems without the no-replace rename), so that a caller can write down that a
// placeholder there is its own, should the process be killed before it is renamed over.
struct ClaimObserver {
  virtual ~ClaimObserver() = default;
  virtual void BeforePlaceholder(const std::string& name) = 0;
};

// Renames `from` (relative to the folder `fromDir`) to `to` (relative to `toDir`) and
// never replaces anything that already exists at `to`, on any file system. Success
// only when the item that was at `from` is now at `to`. AT_FDCWD stands for the
// current folder.
RenameError RenameNoReplaceAt(int fromDir, const std::string& from, int toDir,
                              const std::string& to, ClaimObserver* observer = nullptr);

// The same for two paths; true on success.
bool RenameNoReplace(const std::string& from, const std::string& to);
bool RenameNoReplace(const std::string& from, const std::string& to, const RenameCalls& calls);

// Whether renames in the open folder `folderFd` never pass through a name of the
// primitive's own: the file system renames without replacing by itself (one of the
// local ones the kernel keeps names for, so no placeholder is ever made) and the folder
// does not ignore case (so no case-only rename goes through a temporary name). A run
// killed there leaves no temporary name but those its own steps name.
bool RenamesLeaveNoTemporaries(int folderFd);

// A name in the folder of `name` that no item has: the temporary-name prefix, this
// process, a counter and a random part, then as much of `finalName` as fits.
std::string UniqueTemporaryName(const std::string& name, const std::string& finalName);

}  // namespace tamsor::platform
