#pragma once

// tamsor-rename's command line: the steps, in the order given, the items to work on, and
// what to do with the result. Arguments are bytes and stay bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tree_walk.h"
#include "recipes/recipe.h"

namespace tamsor::cli {

inline constexpr std::string_view kProgramName = "tamsor-rename";

enum class Output {
  kText,  // old path TAB new name TAB status, each row ending in a newline
  kNul,   // -0: the same three fields, each ending in a NUL byte
  kJson,  // --json: one JSON object a line
};

struct Request {
  enum class Action {
    kRun,          // preview the steps; with `apply`, rename
    kUndo,         // take back the last Apply, the window's or this program's
    kSaveRecipe,   // write the steps as a recipe to `recipePath`
    kListRecipes,  // the names of the recipes in the recipes' folder
    kHistory,      // the Applies the journal folder holds, newest first
    kHelp,
    kVersion,
    kError,
  };
  Action action = Action::kRun;
  std::vector<RecipeStep> steps;
  // The items, as a drop gives them: relative paths put after the current folder.
  std::vector<std::string> paths;
  // More items, one per line (or per NUL-ended record with `from0`) of this file; "-" is
  // the standard input.
  std::string filesFrom;
  bool from0 = false;
  // New names from a list file, as the window's "Import New Names" reads one: one name a
  // line for the rows in order, or "old path<TAB>new name" lines. Run as a step after the
  // first `fromListAt` steps, where it stood among them.
  std::string fromList;
  std::size_t fromListAt = 0;
  // The walk options, as the window's command line takes them.
  std::optional<WalkOptions> walk;
  bool apply = false;
  Output output = Output::kText;
  bool quiet = false;      // --apply: no row lines, only the result line
  std::string recipePath;  // kSaveRecipe
  std::string error;       // kError: one line without the program's name
};

// Reads the arguments after the program's name. Recipes named with --recipe are read
// here (NAME from `recipeFolder`, a FILE from `currentFolder`), so that their steps take
// their places among the others.
Request ParseArguments(const std::vector<std::string>& arguments, std::string_view currentFolder,
                       const std::string& recipeFolder);

std::string HelpText();
std::string VersionText();

}  // namespace tamsor::cli
