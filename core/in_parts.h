#pragma once

#include <cstddef>
#include <functional>

namespace tamsor {

// How many threads a computation split into parts may take: `asked` where it is not 0,
// otherwise the processors, at most 8.
std::size_t ThreadsForParts(std::size_t asked = 0);

// Runs `work(k)` for each part k below `parts`: part 0 on this thread, each other on a
// thread of its own (or, where no thread can be had, here after part 0), and returns
// once every part has ended. What a part throws is thrown here then, the earliest
// part's first.
void RunInParts(std::size_t parts, const std::function<void(std::size_t part)>& work);

}  // namespace tamsor
