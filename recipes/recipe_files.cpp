/*
 * Turns a recipe's name into a path and moves recipes between disk and memory. RecipeFolder gives
 * the folder that RecipePath and RecipeNames take as an argument, and an empty string stands for
 * no folder throughout. Reading passes the file's bytes to ParseRecipe, writing takes them from
 * RecipeText, and failures come back as text that begins with a path.
 */
#include "recipes/recipe_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/path_arguments.h"
#include "platform/files.h"

namespace tamsor {
namespace {

std::string SystemText(int error) {
  char buffer[256];
  return strerror_r(error, buffer, sizeof buffer);
}

// The size test comes first: with a shorter text the subtraction would wrap and substr would
// throw.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::string RecipeFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An empty or relative value fails the '/' test, so HOME is tried next.
  if (config != nullptr && config[0] == '/')
    return std::string(config) + "/tamsor-renamer/recipes";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/')
    return {};
  return std::string(home) + "/.config/tamsor-renamer/recipes";
}

std::string RecipePath(std::string_view nameOrFile, std::string_view currentFolder,
                       const std::string& folder) {
  if (nameOrFile.empty())
    return {};
  // With the folder "/r", "old" becomes "/r/old.toml", while "old.toml" is taken as a path from
  // currentFolder.
  if (nameOrFile.find('/') != std::string_view::npos || EndsWith(nameOrFile, kRecipeSuffix))
    return PathFromArgument(nameOrFile, currentFolder);
  if (folder.empty())
    return {};
  return folder + "/" + std::string(nameOrFile) + std::string(kRecipeSuffix);
}

RecipeFileRead ReadRecipeFile(const std::string& path) {
  RecipeFileRead read;
  std::string text;
  if (const int error = platform::ReadSmallFile(path, kMostRecipeBytes, text); error != 0) {
    read.problem = path + ": ";
    // These two codes get words of their own, as the system's text for them would not tell the
    // limit or the cause.
    if (error == EFBIG)
      read.problem += "longer than " + std::to_string(kMostRecipeBytes) + " bytes";
    else if (error == EINVAL)
      read.problem += "not a regular file";
    else
      read.problem += SystemText(error);
    return read;
  }
  RecipeRead parsed = ParseRecipe(text);
  if (!parsed.recipe) {
    read.problem = path + ": " + RecipeProblemText(parsed.problem);
    return read;
  }
  read.recipe = std::move(parsed.recipe);
  return read;
}

std::string WriteRecipeFile(const std::string& path, const Recipe& recipe) {
  const std::size_t slash = path.rfind('/');
  // For "/r.toml" the slash is at 0 and there is no folder to make.
  if (slash != std::string::npos && slash > 0 && path.front() == '/') {
    if (const int error = platform::MakeFolders(path.substr(0, slash)); error != 0)
      return path.substr(0, slash) + ": " + SystemText(error);
  }
  if (const int error = platform::WriteFileReplacing(path, RecipeText(recipe)); error != 0)
    return path + ": " + SystemText(error);
  return {};
}

std::vector<std::string> RecipeNames(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty())
    return names;
  platform::ForEachName(folder, [&](std::string_view name) {
    // The size must exceed the suffix's, so a file called just ".toml" gives no empty name; other
    // dot files are left out too.
    if (name.size() > kRecipeSuffix.size() && EndsWith(name, kRecipeSuffix) && name.front() != '.')
      names.emplace_back(name.substr(0, name.size() - kRecipeSuffix.size()));
  });
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tamsor
