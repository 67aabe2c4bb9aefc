#pragma once

#include <string>

namespace tamsor::platform {

// The system calls the rename primitive is built from. Tests swap single entries
// to reproduce file systems that this machine cannot mount (for example one
// whose renameat2 refuses RENAME_NOREPLACE with EINVAL).
struct RenameCalls {
  int (*renameat2)(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                   unsigned int flags);
  int (*link)(const char* oldpath, const char* newpath);
  int (*rename)(const char* oldpath, const char* newpath);
};

const RenameCalls& SystemRenameCalls();

// Makes RenameNoReplace(from, to) use other calls while it lives, for the whole
// process: how tests reach the primitive through the engine's own apply.
class ScopedRenameCalls {
 public:
  explicit ScopedRenameCalls(const RenameCalls& calls);
  ~ScopedRenameCalls();
  ScopedRenameCalls(const ScopedRenameCalls&) = delete;
  ScopedRenameCalls& operator=(const ScopedRenameCalls&) = delete;

 private:
  const RenameCalls* previous_;
};

// Prefix of the temporary names that a case-only rename passes through:
// ".tamsor-renaming.<pid>.<n>.<random>.<new name>" (the new name is left out when
// the whole would pass 255 bytes). A file under such a name can only come from a
// run that was killed between the two steps of one rename.
inline constexpr char kTemporaryPrefix[] = ".tamsor-renaming.";

// Renames `from` to `to` and never replaces anything that already exists at `to`,
// on any file system. True only when the item that was at `from` is now at `to`.
bool RenameNoReplace(const std::string& from, const std::string& to);
bool RenameNoReplace(const std::string& from, const std::string& to, const RenameCalls& calls);

}  // namespace tamsor::platform
