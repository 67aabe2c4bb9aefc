/*
 * Captures what a callback logs by pointing the log at a pipe, then restores the log and returns
 * the collected bytes.
 */
#include "tests/support/logged.h"

#include <unistd.h>

#include "platform/log.h"

namespace tamsor::test {

std::string LoggedWhile(const std::string& setting, const std::function<void()>& run) {
  int ends[2];
  if (::pipe(ends) != 0)
    return "no pipe";
  platform::SetLogSetting(setting);
  platform::SetLogDescriptor(ends[1]);
  run();
  platform::SetLogDescriptor(STDERR_FILENO);
  platform::SetLogSetting("");
  ::close(ends[1]);
  std::string text;
  char buffer[256];
  // The write end is closed by now, so read returns 0 once the pipe is drained.
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  ::close(ends[0]);
  return text;
}

}  // namespace tamsor::test
