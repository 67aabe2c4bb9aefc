#pragma once

#include <system_error>
#include <thread>

namespace tamsor {

// Starts `work` on a thread of its own, kept in `thread`, so that it goes on beside the
// caller's work; where the system gives no thread, does it here and now. The caller
// joins `thread` before it uses what `work` fills.
template <typename Work>
void StartAside(std::thread& thread, Work work) {
  try {
    thread = std::thread(work);
  } catch (const std::system_error&) {
    work();
  }
}

}  // namespace tamsor
