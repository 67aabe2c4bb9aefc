#include "core/split_path.h"

#include <algorithm>
#include <cstddef>

namespace tamsor {
namespace {

constexpr std::size_t kWindowsInputLimit = 260;
constexpr std::size_t kWindowsDriveLimit = 2;
constexpr std::size_t kWindowsPartLimit = 255;

bool IsSeparator(char c, PathRules rules) {
  return c == '/' || (rules == PathRules::kWindows && c == '\\');
}

// A character never runs over a '/' under the POSIX rules: the kernel splits paths
// at every 0x2F byte, whatever code page the name was written in.
std::size_t CharLengthFor(std::string_view text, std::size_t pos, PathRules rules, CodePage cp) {
  const std::size_t len = CharLength(text, pos, cp);
  if (rules == PathRules::kPosix &&
      text.substr(pos + 1, len - 1).find('/') != std::string_view::npos) {
    return 1;
  }
  return len;
}

std::string_view Cut(std::string_view part, std::size_t limit, PathRules rules) {
  return rules == PathRules::kWindows ? part.substr(0, limit) : part;
}

}  // namespace

PathParts SplitPath(std::string_view path, PathRules rules, CodePage codePage) {
  const PathPartViews views = SplitPathViews(path, rules, codePage);
  return {std::string(views.drive), std::string(views.directory), std::string(views.name),
          std::string(views.extension)};
}

PathPartViews SplitPathViews(std::string_view path, PathRules rules, CodePage codePage) {
  if (rules == PathRules::kWindows && path.size() > kWindowsInputLimit) {
    path = path.substr(0, kWindowsInputLimit);
  }
  std::size_t start = 0;
  if (rules == PathRules::kWindows && path.size() >= 2 && path[1] == ':' &&
      CharLength(path, 0, codePage) == 1) {
    start = 2;
  }
  std::size_t componentStart = start;
  std::size_t lastDot = std::string_view::npos;
  if (codePage != CodePage::kCp949) {
    // No byte of a UTF-8 sequence is ASCII, so the last separator and dot can be
    // looked up directly.
    const auto separator = rules == PathRules::kWindows
                               ? path.find_last_of("/\\", std::string_view::npos)
                               : path.rfind('/');
    if (separator != std::string_view::npos && separator >= start)
      componentStart = separator + 1;
    const auto dot = path.rfind('.');
    if (dot != std::string_view::npos && dot >= componentStart)
      lastDot = dot;
  }
  // Otherwise one pass over whole characters: the byte after a lead byte is never
  // a separator or a dot.
  for (std::size_t pos = start; codePage == CodePage::kCp949 && pos < path.size();) {
    const std::size_t len = CharLengthFor(path, pos, rules, codePage);
    if (len == 1 && IsSeparator(path[pos], rules)) {
      componentStart = pos + 1;
      lastDot = std::string_view::npos;
    } else if (len == 1 && path[pos] == '.') {
      lastDot = pos;
    }
    pos += len;
  }
  const std::string_view component = path.substr(componentStart);
  std::size_t nameEnd = lastDot == std::string_view::npos ? path.size() : lastDot;
  if (component == "." || component == "..") {
    // The current and parent folder are folders, not names.
    componentStart = path.size();
    nameEnd = path.size();
  }
  PathPartViews parts;
  parts.drive = Cut(path.substr(0, start), kWindowsDriveLimit, rules);
  parts.directory = Cut(path.substr(start, componentStart - start), kWindowsPartLimit, rules);
  parts.name = Cut(path.substr(componentStart, nameEnd - componentStart), kWindowsPartLimit, rules);
  parts.extension = Cut(path.substr(nameEnd), kWindowsPartLimit, rules);
  return parts;
}

std::size_t TitleLength(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path.size() : path.size() - slash - 1;
}

std::string DisplayTitle(std::string_view path) {
  return std::string(path.substr(path.size() - TitleLength(path)));
}

std::string FolderOf(std::string_view path, CodePage codePage) {
  const PathPartViews parts = SplitPathViews(path, PathRules::kPosix, codePage);
  std::string folder;
  folder.reserve(parts.drive.size() + parts.directory.size());
  return folder.append(parts.drive).append(parts.directory);
}

}  // namespace tamsor
