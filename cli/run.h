#pragma once

#include "cli/options.h"

namespace tamsor::cli {

// Exit statuses.
inline constexpr int kAllGood = 0;
inline constexpr int kSomeRowFailed = 1;
inline constexpr int kUsageError = 2;

// Runs a request of the action kRun or kUndo, printing to `out` (the rows) and `err`
// (errors, the result line, the progress line where `progress` says so). The exit
// status.
int RunRequest(const Request& request, int out, int err, bool progress);

// The other actions: kSaveRecipe, kListRecipes.
int SaveRecipe(const Request& request, int err);
int ListRecipes(int out);

}  // namespace tamsor::cli
