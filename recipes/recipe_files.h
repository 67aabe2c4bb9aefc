#pragma once

// Where recipes are kept, and reading and writing them as files. The window and
// tamsor-rename share the folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recipes/recipe.h"

namespace tamsor {

// $XDG_CONFIG_HOME/tamsor-renamer/recipes (an absolute XDG_CONFIG_HOME only), or
// ~/.config/tamsor-renamer/recipes; empty when neither can be had.
std::string RecipeFolder();

inline constexpr std::string_view kRecipeSuffix = ".toml";

// The file that `nameOrFile` names: one holding a '/' or ending in ".toml" is a path
// (a relative one from `currentFolder`); any other is the name of a recipe in `folder`,
// the file NAME.toml there. Empty for an empty name or when a name is given and there is
// no folder.
std::string RecipePath(std::string_view nameOrFile, std::string_view currentFolder,
                       const std::string& folder);

struct RecipeFileRead {
  std::optional<Recipe> recipe;
  // Why it was refused, beginning with the file and, where known, its line:
  // "/home/me/r.toml: line 7: field 'scope': unknown value 'nmae' (whole, name or
  // extension)", or "/home/me/r.toml: No such file or directory".
  std::string problem;
};
// Reads and parses the recipe at `path`: a regular file of at most kMostRecipeBytes.
RecipeFileRead ReadRecipeFile(const std::string& path);

// Writes `recipe` to `path` (its folder made when missing), replacing the file there as
// a whole. Empty, or why it could not, beginning with the file.
std::string WriteRecipeFile(const std::string& path, const Recipe& recipe);

// The names of the recipes in `folder` (their files without ".toml"), sorted by bytes.
std::vector<std::string> RecipeNames(const std::string& folder);

}  // namespace tamsor
