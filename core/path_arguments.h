#pragma once

// What the window's command line and tamsor-rename's share: a path argument made the
// path a drop would give, and the options of a folder's walk (--recursive,
// --files-only, --folders-only, --include, --exclude), read the same way by both.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tree_walk.h"

namespace tamsor {

// A path argument (not empty) as the path of a drop: a relative one put after
// `currentFolder` and a '/' (unless `currentFolder` is empty), slashes at its end
// dropped ("photos/" from the shell's completion is the folder "photos"; "/" stays
// "/"). Nothing is resolved: "..", "." and symbolic links stay as given.
std::string PathFromArgument(std::string_view argument, std::string_view currentFolder);

// Reads the walk option at arguments[at], if it is one: true, with `at` moved onto its
// value where it takes one, `walk` set (made when it was empty) and `error` empty, or
// with `error` one line saying what was wrong. False, with nothing changed, for any
// other argument. "--include" and "--exclude" take their wildcards as the next argument
// or after '=' ("--include=*.jpg"); given twice, the lists are joined. "--files-only"
// with "--folders-only" is an error.
bool ReadWalkOption(const std::vector<std::string>& arguments, std::size_t& at,
                    std::optional<WalkOptions>& walk, std::string& error);

// The lines of a --help that describe the walk options, each ending in a newline.
std::string_view WalkOptionsHelp();

}  // namespace tamsor
