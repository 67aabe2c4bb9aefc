/*
 * Turns command-line text into the two things a folder's walk starts from: a path and a
 * WalkOptions. ReadWalkOption looks at one argument, finds its option by the text before any '=',
 * fetches the value and leaves the change to Apply, which can still refuse it. The options gather
 * in the caller's one WalkOptions over repeated calls, so later arguments are judged against what
 * earlier ones set.
 */
#include "core/path_arguments.h"

namespace tamsor {
namespace {

enum class WalkOption { kNone, kRecursive, kFilesOnly, kFoldersOnly, kInclude, kExclude };

// The match is exact and case-sensitive, so the caller cuts off "=value" first; a shortened name
// such as "--recurs" is kNone.
WalkOption WalkOptionNamed(std::string_view name) {
  if (name == "--recursive")
    return WalkOption::kRecursive;
  if (name == "--files-only")
    return WalkOption::kFilesOnly;
  if (name == "--folders-only")
    return WalkOption::kFoldersOnly;
  if (name == "--include")
    return WalkOption::kInclude;
  if (name == "--exclude")
    return WalkOption::kExclude;
  return WalkOption::kNone;
}

bool TakesValue(WalkOption option) {
  return option == WalkOption::kInclude || option == WalkOption::kExclude;
}

// "*.jpg" followed by "*.png" gives "*.jpg;*.png"; the first patterns go in without a ';' in
// front.
void AddPatterns(std::string& list, std::string_view patterns) {
  if (!list.empty())
    list += ';';
  list += patterns;
}

// Applies `option` (with `value` where it takes one); an error line, or empty.
std::string Apply(WalkOption option, const std::string& value, WalkOptions& walk) {
  using Kinds = WalkOptions::Kinds;
  switch (option) {
    case WalkOption::kRecursive:
      // Depth 0 is how the walk is told "at any depth".
      walk.depth = 0;
      break;
    case WalkOption::kFilesOnly:
    case WalkOption::kFoldersOnly: {
      const Kinds kinds =
          option == WalkOption::kFilesOnly ? Kinds::kFilesOnly : Kinds::kFoldersOnly;
      // Refuses the second of the pair in whichever order they come, while the same option given
      // twice passes.
      if (walk.kinds != Kinds::kBoth && walk.kinds != kinds)
        return "options '--files-only' and '--folders-only' cannot be used together";
      walk.kinds = kinds;
      break;
    }
    case WalkOption::kInclude:
      AddPatterns(walk.include, value);
      break;
    case WalkOption::kExclude:
      AddPatterns(walk.exclude, value);
      break;
    case WalkOption::kNone:
      break;
  }
  return {};
}

}  // namespace

std::string PathFromArgument(std::string_view argument, std::string_view currentFolder) {
  std::string path;
  // An absolute argument ignores the current folder. "photos/" in "/home" becomes "/home/photos/"
  // here and loses its last '/' below; in "/" the check of the last character keeps it from
  // becoming "//photos".
  if (!argument.empty() && argument.front() != '/' && !currentFolder.empty()) {
    path.assign(currentFolder);
    if (path.back() != '/')
      path += '/';
  }
  path += argument;
  // The shell's completion leaves a '/' after a folder's name, but a drop never does,
  // and the list's title is the text after the last '/'. One '/' stays when nothing
  // else is left: that is the root.
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

bool ReadWalkOption(const std::vector<std::string>& arguments, std::size_t& at,
                    std::optional<WalkOptions>& walk, std::string& error) {
  const std::string& argument = arguments[at];
  const std::size_t equals = argument.find('=');
  // Without a '=', `equals` is npos and the whole argument is the name. Only the first '=' splits:
  // "--include=a=b" has the value "a=b".
  const WalkOption option = WalkOptionNamed(std::string_view(argument).substr(0, equals));
  // An option that takes no value is not recognised with one: "--recursive=1" returns false before
  // `error` or `walk` is touched.
  if (option == WalkOption::kNone || (!TakesValue(option) && equals != std::string::npos))
    return false;
  error.clear();
  std::string value;
  if (equals != std::string::npos) {
    value = argument.substr(equals + 1);
  } else if (TakesValue(option)) {
    // `at` must stay inside the list, so a value option in last place is reported here, with
    // `walk` not yet made.
    if (at + 1 == arguments.size()) {
      error = "option '" + argument + "' needs a value";
      return true;
    }
    // The next argument is taken whatever it looks like, even when it begins with "--".
    value = arguments[++at];
  }
  if (!walk)
    walk.emplace();
  error = Apply(option, value, *walk);
  return true;
}

// The view is of a string literal, so it stays good for the whole run. An option added to
// WalkOptionNamed needs its line here by hand.
std::string_view WalkOptionsHelp() {
  return "      --recursive          add the contents of the folders inside, at any depth\n"
         "      --files-only         add files only (a link counts as a file)\n"
         "      --folders-only       add folders only\n"
         "      --include=PATTERNS   add only entries whose name matches; folders that do\n"
         "                           not match are still looked into\n"
         "      --exclude=PATTERNS   leave out entries whose name matches, and do not look\n"
         "                           into such folders\n"
         "PATTERNS is a ';'-separated list such as '*.jpg;*.jpeg' or '.git;node_modules':\n"
         "'*' stands for any text, '?' for one byte, and ASCII letters match in either\n"
         "case. Links to folders are never followed.\n";
}

}  // namespace tamsor
