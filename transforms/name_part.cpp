/*
 * Turns a name into byte ranges, so that a caller can edit one part and keep the other bytes;
 * ScopeRange picks from what SplitAtExtension finds.
 */
#include "transforms/name_part.h"

#include "core/split_path.h"

namespace tamsor {

NameParts SplitAtExtension(std::string_view name, CodePage codePage) {
  const PathPartViews views = SplitPathViews(name, PathRules::kPosix, codePage);
  NameParts parts;
  if (views.extension.empty()) {
    parts.name = {0, name.size()};
    return parts;
  }
  // The extension is a view into `name` that begins with its dot.
  const std::size_t dot = name.size() - views.extension.size();
  // With "a.txt" split as ".txt", `dot` is 5 - 4 = 1: the name is [0, 1), the extension [2, 5).
  parts.name = {0, dot};
  parts.extension = ByteRange{dot + 1, name.size()};
  return parts;
}

std::optional<ByteRange> ScopeRange(std::string_view name, ReplaceScope scope, CodePage codePage) {
  switch (scope) {
    case ReplaceScope::kNameOnly:
      return SplitAtExtension(name, codePage).name;
    case ReplaceScope::kExtensionOnly:
      return SplitAtExtension(name, codePage).extension;
    case ReplaceScope::kWhole:
      break;
  }
  // Reached by kWhole and by a value outside the enum's cases.
  return ByteRange{0, name.size()};
}

}  // namespace tamsor
