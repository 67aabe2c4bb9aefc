#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/path_list.h"

namespace tamsor::platform {

// The local paths of a drop, read from the raw bytes of its text/uri-list data, in
// the order they were given. Only `file:` URLs on this machine count (empty host or
// "localhost"); their percent escapes are decoded into bytes as they are, so a name
// that is not valid in any character set keeps its exact bytes. Comment lines ('#')
// and blank lines are skipped; lines may end in CRLF or LF.
//
// An entry is left out rather than guessed at when it could name another file: a
// foreign host, a relative path, a malformed escape, a query or fragment, or a NUL
// byte (the system would see a shorter path).
PathList PathListFromUriList(std::string_view data);
std::vector<std::string> PathsFromUriList(std::string_view data);

// The one URL of a single line, or an empty string when the line is not a local
// file URL under the rules above.
std::string PathFromFileUrl(std::string_view url);

}  // namespace tamsor::platform
