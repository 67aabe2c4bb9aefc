#pragma once

#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace tamsor {

// The added text in front of the whole name.
std::string NameWithHead(std::string_view name, std::string_view text);

// The added text after the name part and before the extension (the last dot's part).
// Only the last component of `name` is kept, as a name cannot hold a folder.
std::string NameWithTail(std::string_view name, std::string_view text, CodePage codePage);

}  // namespace tamsor
