#pragma once

#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace tamsor {

// Which separators and limits a path is read with. The program reads its own
// paths with kPosix; kWindows keeps the rules the names were first designed under.
enum class PathRules {
  kPosix,    // only '/' separates; no drive; nothing is cut
  kWindows,  // '\\' and '/' separate; "X:" drive; input cut to 260 bytes, parts to their limits
};

struct PathParts {
  std::string drive;
  std::string directory;  // up to and including the last separator
  std::string name;       // last component without its extension
  std::string extension;  // from the last dot of the last component, dot included
};

PathParts SplitPath(std::string_view path, PathRules rules, CodePage codePage);

// The same parts as views into `path`, for callers that need one part of many paths.
struct PathPartViews {
  std::string_view drive, directory, name, extension;
};
PathPartViews SplitPathViews(std::string_view path, PathRules rules, CodePage codePage);

// The last component, extension kept; empty when the path ends in a separator.
std::string DisplayTitle(std::string_view path);
// Its length: the bytes after the last "/".
std::size_t TitleLength(std::string_view path);

// Drive and directory of `path` under the rules the program uses: the folder that
// a row's new name is put in.
std::string FolderOf(std::string_view path, CodePage codePage);

}  // namespace tamsor
