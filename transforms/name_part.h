#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/preview_inputs.h"
#include "platform/code_page.h"

namespace tamsor {

// Bytes [begin, end) of a name.
struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// A new name split where its extension begins, as the program splits names everywhere
// (SplitPathViews under the POSIX rules): the bytes before the extension's dot, and the
// bytes after it. The dot belongs to neither.
struct NameParts {
  ByteRange name;
  std::optional<ByteRange> extension;  // none where the name has no extension
};
NameParts SplitAtExtension(std::string_view name, CodePage codePage);

// The bytes of `name` that a find-and-replace works on under `scope`; none where the
// scope is the extension and the name has none.
std::optional<ByteRange> ScopeRange(std::string_view name, ReplaceScope scope, CodePage codePage);

// Runs `replace(part, out)` on the part of `name` that `scope` names, and writes the
// name with the part replaced into `out` (`part` is a buffer for the part's new bytes).
// Gives what `replace` gave, or false where the scope names no part. With the whole
// name in scope `replace` writes into `out` directly.
template <typename Replace>
bool ReplaceInScope(std::string_view name, ReplaceScope scope, CodePage codePage, std::string& part,
                    std::string& out, Replace&& replace) {
  if (scope == ReplaceScope::kWhole)
    return replace(name, out);
  const std::optional<ByteRange> range = ScopeRange(name, scope, codePage);
  if (!range || !replace(name.substr(range->begin, range->end - range->begin), part))
    return false;
  out.assign(name.substr(0, range->begin)).append(part).append(name.substr(range->end));
  return true;
}

}  // namespace tamsor
