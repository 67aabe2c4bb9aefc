// tamsor-rename: Tamsor Renamer's previews and Apply from the command line, without the
// window: the same engine, the same operations, the same journal.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/run.h"
#include "platform/files.h"
#include "recipes/recipe_files.h"

namespace {
constexpr int kOut = 1;  // the standard output
constexpr int kErr = 2;  // the standard error
}  // namespace

int main(int argc, char* argv[]) {
  using tamsor::cli::Request;
  // The locale's character set reads names, and dates are written in its language, as
  // in the window.
  std::setlocale(LC_ALL, "");
  const Request request =
      tamsor::cli::ParseArguments(std::vector<std::string>(argv + 1, argv + argc),
                                  tamsor::platform::CurrentFolder(), tamsor::RecipeFolder());
  switch (request.action) {
    case Request::Action::kHelp:
      std::fputs(tamsor::cli::HelpText().c_str(), stdout);
      return 0;
    case Request::Action::kVersion:
      std::fputs(tamsor::cli::VersionText().c_str(), stdout);
      return 0;
    case Request::Action::kError:
      std::fprintf(stderr, "%s: %s\n", tamsor::cli::kProgramName.data(), request.error.c_str());
      return tamsor::cli::kUsageError;
    case Request::Action::kSaveRecipe:
      return tamsor::cli::SaveRecipe(request, kErr);
    case Request::Action::kListRecipes:
      return tamsor::cli::ListRecipes(kOut);
    case Request::Action::kHistory:
      return tamsor::cli::ListHistory(kOut, kErr);
    case Request::Action::kRun:
    case Request::Action::kUndo:
      break;
  }
  return tamsor::cli::RunRequest(request, kOut, kErr, tamsor::platform::IsTerminal(kErr));
}
