/*
 * Turns the argument list into one CommandLine, builds the texts for help, version and errors, and
 * lays out argc and argv for Qt. The parser makes a single pass from left to right and sorts
 * arguments into paths, options for Qt and walk options. Paths and Qt options stay in separate
 * lists, so that QtArguments can be built from the latter alone.
 */
#include "app/command_line.h"

#include <utility>

#include "core/path_arguments.h"
#include "platform/files.h"
#include "program_info.h"

namespace tamsor::app {
namespace {

// Starts from a fresh CommandLine, so whatever was gathered before the stopping argument is
// dropped: "a.jpg --help" gives kHelp with no paths.
CommandLine Stop(CommandLine::Action action, std::string error = {}) {
  CommandLine result;
  result.action = action;
  result.error = std::move(error);
  return result;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             std::string_view currentFolder) {
  CommandLine result;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Must come first: front() below is undefined on an empty string.
    if (argument.empty())
      continue;
    // Tested before the options, so that after "--" even "--help" or a second "--" is a path.
    if (optionsEnded || argument.front() != '-' || argument == "-") {
      result.paths.push_back(PathFromArgument(argument, currentFolder));
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      return Stop(CommandLine::Action::kHelp);
    } else if (argument == "--version") {
      return Stop(CommandLine::Action::kVersion);
    } else if (argument == "-session" || argument == "--session") {
      // Keeps the ++i below inside the list. The value is taken whatever it looks like, so
      // "-session --help" hands "--help" to Qt as the id.
      if (i + 1 == arguments.size())
        return Stop(CommandLine::Action::kError, "option '" + argument + "' needs a value");
      result.qtArguments.push_back("-session");
      result.qtArguments.push_back(arguments[++i]);
    } else if (std::string error; ReadWalkOption(arguments, i, result.walk, error)) {
      // A true result with an empty error goes on to the next argument; a false one falls through
      // to the unknown-option branch.
      if (!error.empty())
        return Stop(CommandLine::Action::kError, std::move(error));
    } else {
      return Stop(CommandLine::Action::kError, "unknown option '" + argument + "'");
    }
  }
  return result;
}

std::string HelpText() {
  std::string text = "Usage: ";
  text += kProgramName;
  text +=
      " [OPTION]... [--] [FILE or FOLDER]...\n"
      "Rename many files and folders at once, with a preview.\n"
      "\n"
      "The files and folders given are added to the list at start, in the order\n"
      "given, exactly as if they had been dropped onto the window.\n"
      "\n"
      "With any of the following options, each folder given is replaced by its\n"
      "contents, as \"Add Folder Contents\" adds them (files given are added as they\n"
      "are). Without them a folder is added as itself.\n"
      "\n";
  text += WalkOptionsHelp();
  text +=
      "\n"
      "  -h, --help     show this help and exit\n"
      "      --version  show the version and exit\n"
      "  --             end of options: every argument after it is a file or folder,\n"
      "                 also one whose name begins with '-'\n"
      "\n"
      "Qt's own options such as -platform or -style are not read from the command\n"
      "line, so that no file name is taken for one; Qt's environment variables do the\n"
      "same, for example QT_QPA_PLATFORM=xcb, QT_STYLE_OVERRIDE=fusion or\n"
      "QT_SCALE_FACTOR=1.5.\n";
  return text;
}

std::string VersionText() {
  std::string text(kProgramTitle);
  text += ' ';
  text += kVersionText;
  text += '\n';
  return text;
}

std::string ErrorText(std::string_view error) {
  std::string text(kProgramName);
  text += ": ";
  text += error;
  text += "\nTry '";
  text += kProgramName;
  text += " --help' for more information.\n";
  return text;
}

QtArguments::QtArguments(const char* programName, const std::vector<std::string>& qtArguments) {
  strings_.emplace_back(programName != nullptr ? programName : kProgramName);
  strings_.insert(strings_.end(), qtArguments.begin(), qtArguments.end());
  // Pointers are taken only once strings_ is complete, since growing it could move the strings and
  // leave them dangling.
  for (std::string& argument : strings_)
    pointers_.push_back(argument.data());
  // argv ends in a null pointer that argc_ does not count: two Qt arguments give argc_ 3 and four
  // pointers.
  pointers_.push_back(nullptr);
  argc_ = static_cast<int>(strings_.size());
}

std::string CurrentFolder() {
  return platform::CurrentFolder();
}

}  // namespace tamsor::app
