// SplitPath under both rule sets: the parts join back into the input when nothing
// was cut, no separator ends up in the name or extension, and no part passes its limit.
#include <cstdlib>

#include "core/split_path.h"
#include "tests/fuzz/fuzz_input.h"

using namespace tamsor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string_view path = input.Next();
  const bool windows = input.Flag(0);
  const PathParts parts =
      SplitPath(path, windows ? PathRules::kWindows : PathRules::kPosix, input.codePage());
  const std::string joined = parts.drive + parts.directory + parts.name + parts.extension;

  if (!windows) {
    if (joined != path)
      std::abort();  // nothing is ever cut
    if (!parts.drive.empty())
      std::abort();
  } else {
    if (parts.drive.size() > 2 || parts.directory.size() > 255 || parts.name.size() > 255 ||
        parts.extension.size() > 255) {
      std::abort();
    }
    const bool cut = path.size() > 260 || parts.directory.size() == 255 ||
                     parts.name.size() == 255 || parts.extension.size() == 255;
    if (!cut && joined != path)
      std::abort();
  }
  // A separator in the name or extension can only be the second byte of a character.
  const std::string last = parts.name + parts.extension;
  for (std::size_t i = 0; i < last.size();) {
    const std::size_t len = CharLength(last, i, input.codePage());
    if (len == 1 && (last[i] == '/' || (windows && last[i] == '\\')))
      std::abort();
    if (!windows && last.substr(i, len).find('/') != std::string::npos)
      std::abort();
    i += len;
  }
  if (!parts.extension.empty() && parts.extension[0] != '.')
    std::abort();
  return 0;
}
