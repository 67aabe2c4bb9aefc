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

// The other actions: kSaveRecipe, kListRecipes, kHistory.
int SaveRecipe(const Request& request, int err);
int ListRecipes(int out);
// The Applies of the journal folder, newest first, one a line: when (local time),
// TAB, the items, TAB, the folders (the first few, '|' between them, "+N" for the
// rest), TAB, "taken back", "can be taken back", "killed" or the journal's problem.
int ListHistory(int out, int err);

}  // namespace tamsor::cli
