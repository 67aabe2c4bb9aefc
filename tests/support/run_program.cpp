/*
 * Runs a program as a child process and collects its exit status and both output streams. Standard
 * output comes through a pipe that the parent reads to its end; the error stream is read from a
 * scratch file after the child has ended.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

std::string ReadAllOf(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // The end of the stream comes only when no write end is open, which is why the parent closes
    // its own copy before reading.
    if (got <= 0)
      return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

Ran RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder,
               const std::vector<std::pair<std::string, std::string>>& environment) {
  // The error stream goes to a file, so that neither pipe can fill while the other is read.
  const TempDir scratch;
  const std::string errPath = scratch / "stderr";
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, 2);
    ::close(out[0]);
    // Comes after the error file is opened, so a relative scratch path still resolves in the
    // test's folder, whereas a relative `program` resolves in `folder`. Status 127 reports a
    // failed chdir or exec.
    if (::chdir(folder.c_str()) != 0)
      ::_exit(127);
    // Set in the child, so the test's own environment stays as it was.
    for (const auto& [name, value] : environment)
      ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  Ran ran;
  // Must come before waitpid: a child blocked on a full pipe would never exit.
  ran.out = ReadAllOf(out[0]);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.err = ReadFile(errPath);
  return ran;
}

}  // namespace tamsor::test
