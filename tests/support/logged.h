#pragma once

#include <functional>
#include <string>

namespace tamsor::test {

// What the engine's log writes while `run` runs, with the log set as TAMSOR_LOG would
// set it to `setting` ("": warnings and errors only). The log goes back to the error
// stream and its default setting after.
std::string LoggedWhile(const std::string& setting, const std::function<void()>& run);

}  // namespace tamsor::test
