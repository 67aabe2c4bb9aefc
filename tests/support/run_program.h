#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tamsor::test {

// What a program run by RunProgram left: its exit status (-1 when a signal ended it),
// and what it wrote to its standard output and error streams.
struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` (bytes, as a shell passes them) in `folder`, with the
// test's environment and `environment` set over it, and waits for it to end.
Ran RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder,
               const std::vector<std::pair<std::string, std::string>>& environment = {});

}  // namespace tamsor::test
