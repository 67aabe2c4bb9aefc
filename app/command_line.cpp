#include "app/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "program_info.h"

namespace tamsor::app {
namespace {

// The shell's completion leaves a '/' after a folder's name, but a drop never does,
// and the list's title is the text after the last '/'. One '/' stays when nothing
// else is left: that is the root.
void DropTrailingSlashes(std::string& path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
}

std::string ItemPath(const std::string& argument, std::string_view currentFolder) {
  std::string path;
  if (argument.front() != '/' && !currentFolder.empty()) {
    path.assign(currentFolder);
    if (path.back() != '/')
      path += '/';
  }
  path += argument;
  DropTrailingSlashes(path);
  return path;
}

CommandLine Stop(CommandLine::Action action, std::string error = {}) {
  CommandLine result;
  result.action = action;
  result.error = std::move(error);
  return result;
}

// The options of a folder's walk. Each sets `walk` when seen, so that any of them turns
// the folders given into their contents.
enum class WalkOption { kNone, kRecursive, kFilesOnly, kFoldersOnly, kInclude, kExclude };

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
      walk.depth = 0;
      break;
    case WalkOption::kFilesOnly:
    case WalkOption::kFoldersOnly: {
      const Kinds kinds =
          option == WalkOption::kFilesOnly ? Kinds::kFilesOnly : Kinds::kFoldersOnly;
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

CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             std::string_view currentFolder) {
  CommandLine result;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.empty())
      continue;
    if (optionsEnded || argument.front() != '-' || argument == "-") {
      result.paths.push_back(ItemPath(argument, currentFolder));
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      return Stop(CommandLine::Action::kHelp);
    } else if (argument == "--version") {
      return Stop(CommandLine::Action::kVersion);
    } else if (argument == "-session" || argument == "--session") {
      if (i + 1 == arguments.size())
        return Stop(CommandLine::Action::kError, "option '" + argument + "' needs a value");
      result.qtArguments.push_back("-session");
      result.qtArguments.push_back(arguments[++i]);
    } else if (const WalkOption option = WalkOptionNamed(argument.substr(0, argument.find('=')));
               option != WalkOption::kNone &&
               (TakesValue(option) || argument.find('=') == std::string::npos)) {
      const std::size_t equals = argument.find('=');
      std::string value;
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (TakesValue(option)) {
        if (i + 1 == arguments.size())
          return Stop(CommandLine::Action::kError, "option '" + argument + "' needs a value");
        value = arguments[++i];
      }
      if (!result.walk)
        result.walk.emplace();
      if (std::string error = Apply(option, value, *result.walk); !error.empty())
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
      "\n"
      "      --recursive          add the contents of the folders inside, at any depth\n"
      "      --files-only         add files only (a link counts as a file)\n"
      "      --folders-only       add folders only\n"
      "      --include=PATTERNS   add only entries whose name matches; folders that do\n"
      "                           not match are still looked into\n"
      "      --exclude=PATTERNS   leave out entries whose name matches, and do not look\n"
      "                           into such folders\n"
      "PATTERNS is a ';'-separated list such as '*.jpg;*.jpeg' or '.git;node_modules':\n"
      "'*' stands for any text, '?' for one byte, and ASCII letters match in either\n"
      "case. Links to folders are never followed.\n"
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
  for (std::string& argument : strings_)
    pointers_.push_back(argument.data());
  pointers_.push_back(nullptr);
  argc_ = static_cast<int>(strings_.size());
}

std::string CurrentFolder() {
  std::string folder(256, '\0');
  for (;;) {
    if (::getcwd(folder.data(), folder.size()) != nullptr) {
      folder.resize(folder.find('\0'));
      // Older C libraries pass on the kernel's "(unreachable)" for a folder outside
      // this process's root; put before a name, that would point at another file.
      return folder.front() == '/' ? folder : std::string();
    }
    if (errno != ERANGE)
      return {};
    folder.resize(folder.size() * 2);
  }
}

}  // namespace tamsor::app
