/*
 * Scans a tab-separated manifest and turns the first matching line into either a folder or a skip
 * reason.
 */
#include "tests/filesystems/mounted.h"

#include <cstdlib>
#include <fstream>

namespace tamsor::test {

Mounted FindFileSystem(const std::string& name) {
  const char* manifest = std::getenv("TAMSOR_FS_MANIFEST");
  if (manifest == nullptr)
    return {"", "TAMSOR_FS_MANIFEST is not set (run through ctest)"};
  std::ifstream in(manifest);
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    // A prefix is enough: "disk" also matches a first column of "disk-x".
    if (line.substr(0, tab).rfind(name, 0) != 0)
      continue;
    const std::string rest = line.substr(tab + 1);
    // A dash as second column means no folder: "-", tab, "no driver" gives the reason "no driver".
    if (rest.rfind("-\t", 0) == 0)
      return {"", rest.substr(2)};
    return {rest, ""};
  }
  return {"", "not in the manifest " + std::string(manifest)};
}

}  // namespace tamsor::test
