// The photo date reader confines itself before it reads any path. Its self-check
// (`--check-confinement FOLDER`) takes the same steps in the same order, and after
// Landlock and again after the system call filter tries what a reader taken over by a
// hostile file could try. Run here as the program runs it, with its output on a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/landlock.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

struct SelfCheck {
  int status = -1;
  std::map<std::string, std::string> said;  // "<stage> <attempt>" or a setting, and its outcome
};

SelfCheck CheckConfinement(const std::string& folder) {
  int out[2];
  EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::string program = TAMSOR_DATE_READER;
  std::string option = "--check-confinement";
  std::string where = folder;
  char* const argv[] = {program.data(), option.data(), where.data(), nullptr};
  char* const envp[] = {nullptr};
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<std::size_t>(n));
  ::close(out[0]);
  SelfCheck run;
  ::waitpid(pid, &run.status, 0);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t last = line.rfind(' ');
    const bool refusal = line.find(" refused ") != std::string::npos;
    const std::size_t split = refusal ? line.find(" refused ") : last;
    run.said[line.substr(0, split)] = line.substr(split + 1);
  }
  return run;
}

int KernelLandlockAbi() {
  const long abi =
      ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  return abi > 0 ? static_cast<int>(abi) : 0;
}

TEST(ReaderConfinement, NoFileCanBeWrittenNoProgramRunAndNoSocketMade) {
  TempDir dir;
  const std::string existing = dir.WriteFile("existing", "kept");
  const SelfCheck run = CheckConfinement(dir.path());
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;

  // After the filter: reading still works; everything else fails at the filter.
  EXPECT_EQ(run.said.at("filter read"), "allowed");
  for (const char* attempt :
       {"create", "open-for-writing", "truncate", "make-folder", "remove", "rename", "run-program",
        "connect-tcp", "socket-inet", "socket-unix", "signal-parent"}) {
    EXPECT_EQ(run.said.at(std::string("filter ") + attempt), "refused EPERM") << attempt;
  }
#ifndef TAMSOR_SANITIZER_BUILD  // where the error stream carries the sanitizer's reports
  EXPECT_EQ(run.said.at("filter write-error-stream"), "refused EPERM");
#endif
  // Landlock alone, where the kernel has it, refuses every change to a file system.
  const int abi = KernelLandlockAbi();
  EXPECT_EQ(run.said.at("landlock-abi"), std::to_string(abi));
  if (abi > 0) {
    EXPECT_EQ(run.said.at("landlock read"), "allowed");
    for (const char* attempt :
         {"create", "open-for-writing", "make-folder", "remove", "rename", "run-program"}) {
      EXPECT_EQ(run.said.at(std::string("landlock ") + attempt), "refused EACCES") << attempt;
    }
    if (abi >= 3) {
      EXPECT_EQ(run.said.at("landlock truncate"), "refused EACCES");
    }
    if (abi >= 4) {
      EXPECT_EQ(run.said.at("landlock connect-tcp"), "refused EACCES");
    }
  }
  // Nothing it tried changed the folder.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"existing"}));
  EXPECT_EQ(ReadFile(existing), "kept");
}

TEST(ReaderConfinement, MemoryIsLimited) {
#ifdef TAMSOR_SANITIZER_BUILD
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
#else
  TempDir dir;
  dir.WriteFile("existing");
  const SelfCheck run = CheckConfinement(dir.path());
  EXPECT_EQ(run.said.at("memory-limit"), "yes");
  EXPECT_EQ(run.said.at("filter memory-1GiB"), "refused ENOMEM");
#endif
}

}  // namespace
}  // namespace tamsor::test
