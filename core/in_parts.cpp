/*
 * Spreads work over threads that live only for the call, with a slot per part for what it throws.
 */
#include "core/in_parts.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace tamsor {

std::size_t ThreadsForParts(std::size_t asked) {
  if (asked > 0)
    return asked;
  constexpr std::size_t kMost = 8;
  // hardware_concurrency may give 0 when the count is unknown, hence the floor of 1.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMost);
}

void RunInParts(std::size_t parts, const std::function<void(std::size_t part)>& work) {
  std::vector<std::exception_ptr> failures(parts);
  const auto run = [&](std::size_t k) {
    try {
      work(k);
    } catch (...) {
      failures[k] = std::current_exception();  // thrown again below, on this thread
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(parts > 0 ? parts - 1 : 0);
  std::size_t started = 1;
  try {
    // A failed start leaves `started` at the first part without a thread: if the second helper of
    // 4 parts fails, parts 2 and 3 run here.
    for (; started < parts; ++started)
      helpers.emplace_back(run, started);
  } catch (const std::system_error&) {
    // No thread to be had: the parts left are done here, after the first.
  }
  if (parts > 0)
    run(0);
  for (std::size_t k = started; k < parts; ++k)
    run(k);
  // Joined before anything is rethrown, since destroying a joinable thread ends the program.
  for (std::thread& helper : helpers)
    helper.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure)
      std::rethrow_exception(failure);
  }
}

}  // namespace tamsor
