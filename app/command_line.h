#pragma once

// The program's command line: file and folder paths to add at start, and the few
// options a Linux program is expected to take. The file managers' right-click menus (the
// %F of a service menu, an action or a launcher, or a script's arguments after "--")
// hand the selected items over this way.
//
// Arguments are bytes and stay bytes: a path is never decoded, so a name that is not
// valid in the locale's character set reaches the list exactly as it is on disk.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tree_walk.h"

namespace tamsor::app {

inline constexpr std::string_view kProgramName = "tamsor-renamer";

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kError };
  Action action = Action::kRun;
  // kRun: the items to add as one drop, in the order given, duplicates included
  // (the drop itself skips those already listed).
  std::vector<std::string> paths;
  // kRun: the arguments Qt's application object gets after the program name. Qt reads
  // options of its own out of whatever it is given, so it is given only these and
  // never a path.
  std::vector<std::string> qtArguments;
  // kRun: set when any of the options for adding a folder's contents was given
  // (--recursive, --files-only, --folders-only, --include, --exclude). Every folder
  // among `paths` is then replaced by what its walk with these options finds, as
  // "Add Folder Contents" adds it; without them a folder is added as itself.
  std::optional<WalkOptions> walk;
  // kError: what was wrong, one line without the program name.
  std::string error;
};

// Reads the arguments that follow the program name. Options end at "--"; after it, and
// for any argument that does not begin with '-' (or is "-" alone), the argument is a
// path. "--help" or "-h" and "--version" end the reading at once, as does the first
// unknown option. "-session <id>" (also "--session"), which a desktop's session manager
// adds when it starts the program again at login, is passed on to Qt. "--include" and
// "--exclude" take their wildcards as the next argument or after '=' ("--include=*.jpg");
// given twice, the lists are joined. "--files-only" with "--folders-only" is an error.
//
// A path is kept byte for byte, with two exceptions that make it name the same item the
// way a drop would: a relative path is put after `currentFolder` and a '/' (unless
// `currentFolder` is empty), and slashes at its end are dropped ("photos/" from the
// shell's completion is the folder "photos"; "/" stays "/"). Nothing is resolved: "..",
// "." and symbolic links stay as given. An empty argument names nothing and is skipped.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             std::string_view currentFolder);

// The text of --help and of --version, each ending in a newline.
std::string HelpText();
std::string VersionText();
// An error line from ParseCommandLine as the program prints it, with the hint to --help.
std::string ErrorText(std::string_view error);

// argc and argv for Qt's application object: the program's name and then `qtArguments`.
// Qt keeps pointers into them for the whole run, so this object must outlive it.
class QtArguments {
 public:
  QtArguments(const char* programName, const std::vector<std::string>& qtArguments);
  QtArguments(const QtArguments&) = delete;
  QtArguments& operator=(const QtArguments&) = delete;

  int& argc() { return argc_; }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
  int argc_ = 0;
};

// The process's working folder as bytes; empty when it cannot be had (removed, or
// not reachable from the root).
std::string CurrentFolder();

}  // namespace tamsor::app
