#pragma once

#include <string>

namespace tamsor::test {

struct Mounted {
  std::string folder;  // empty when this file system could not be had
  std::string skipReason;
};

// Looks a file system up in the manifest that mount_matrix.sh wrote (its path in
// TAMSOR_FS_MANIFEST). Tests name every file system, also the ones the machine
// cannot mount, and skip those with the reason.
Mounted FindFileSystem(const std::string& name);

}  // namespace tamsor::test
