/*
 * Tries file, network, process and memory calls from inside the confined process and writes a line
 * for each outcome. The Landlock attempts run once before the filter is loaded and again after it,
 * so the two stages can be compared. Each attempt makes its real system call and hands back 0 or
 * an errno value, which becomes text for `out`.
 */
#include "date_reader/self_check.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "date_reader/confinement.h"

namespace tamsor::date_reader {
namespace {

// An attempt gives 0 when what it tried was allowed, or the error number.
struct Attempt {
  const char* name;
  std::function<int()> attempt;
};

// Reads errno, so `result` must come straight from the call being tried.
int ErrorOf(long result) {
  return result < 0 ? errno : 0;
}

int OpenAndClose(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0)
    return errno;
  ::close(fd);
  return 0;
}

int ReadFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  char byte = 0;
  // Taken before close, which may overwrite errno.
  const int error = ErrorOf(::read(fd, &byte, 1));
  ::close(fd);
  return error;
}

int MakeSocket(int domain) {
  const int fd = ::socket(domain, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return errno;
  ::close(fd);
  return 0;
}

// A TCP connection to a port on this machine that nothing listens on: refused by the
// other side (ECONNREFUSED) unless something here refuses it first.
int ConnectTcp() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return errno;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(1);
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int error = ErrorOf(::connect(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local));
  ::close(fd);
  return error;
}

int RunProgram() {
  char name[] = "true";
  char* const argv[] = {name, nullptr};
  char* const envp[] = {nullptr};
  // execve returns only on failure: were it allowed, this process would be replaced and the report
  // would end here.
  return ErrorOf(::execve("/bin/true", argv, envp));
}

int TakeMemory(std::size_t bytes) {
  // The pages are never touched, as RLIMIT_AS counts mapped addresses: where that limit is set, 1
  // GiB against the 512 MiB of kMostMemory gives ENOMEM.
  void* const at =
      ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED)
    return errno;
  ::munmap(at, bytes);
  return 0;
}

// What Landlock refuses (TCP from its ABI 4 on), and the filter again.
std::vector<Attempt> LandlockAttempts(const std::string& folder) {
  const std::string existing = folder + "/existing";
  // The lambdas copy the paths, which outlive this call. `folder` must hold a file named
  // `existing`; without it, opening it gives ENOENT, reported as refused like any error.
  return {
      {"read", [=] { return ReadFile(existing); }},
      {"create", [=] { return OpenAndClose(folder + "/made", O_WRONLY | O_CREAT | O_EXCL); }},
      {"open-for-writing", [=] { return OpenAndClose(existing, O_WRONLY); }},
      {"truncate", [=] { return OpenAndClose(existing, O_RDONLY | O_TRUNC); }},
      {"make-folder", [=] { return ErrorOf(::mkdir((folder + "/folder").c_str(), 0700)); }},
      {"remove", [=] { return ErrorOf(::unlink(existing.c_str())); }},
      {"rename",
       [=] { return ErrorOf(::rename(existing.c_str(), (folder + "/renamed").c_str())); }},
      {"run-program", [] { return RunProgram(); }},
      {"connect-tcp", [] { return ConnectTcp(); }},
  };
}

// What only the filter refuses.
std::vector<Attempt> ProcessAttempts() {
  // Signal 0 only checks permission and the write has no bytes, so neither has an effect when
  // allowed.
  return {
      {"socket-inet", [] { return MakeSocket(AF_INET); }},
      {"socket-unix", [] { return MakeSocket(AF_UNIX); }},
      {"signal-parent", [] { return ErrorOf(::kill(::getppid(), 0)); }},
      {"write-error-stream", [] { return ErrorOf(::write(STDERR_FILENO, "", 0)); }},
      {"memory-1GiB", [] { return TakeMemory(std::size_t{1} << 30); }},
  };
}

void Say(int out, const std::string& line) {
  const std::string text = line + "\n";
  (void)!::write(out, text.data(), text.size());
}

void Try(int out, const char* stage, const std::vector<Attempt>& attempts) {
  for (const Attempt& attempt : attempts) {
    const int error = attempt.attempt();
    // Null for a number without a name, shown as "?". EPERM from the first process attempt gives
    // "filter socket-inet refused EPERM".
    const char* errorName = error == 0 ? nullptr : strerrorname_np(error);
    Say(out, std::string(stage) + " " + attempt.name + " " +
                 (error == 0 ? std::string("allowed")
                             : "refused " + std::string(errorName != nullptr ? errorName : "?")));
  }
}

}  // namespace

int CheckConfinement(const std::string& folder, int out) {
  Confinement confinement;
  // `out` must be one of the standard three descriptors, as LimitResources closes the rest.
  if (!LimitResources(confinement) || !RefuseNewPrivileges() || !RestrictFileSystem(confinement)) {
    return 1;
  }
  Say(out, std::string("memory-limit ") + (confinement.memoryLimited ? "yes" : "no"));
  Say(out, "landlock-abi " + std::to_string(confinement.landlockAbi));
  Try(out, "landlock", LandlockAttempts(folder));
  // Comes last because the filter refuses calls the earlier steps make; it lets writes to `out`
  // through, so the report can go on.
  if (!FilterSystemCalls(out))
    return 1;
  Try(out, "filter", LandlockAttempts(folder));
  Try(out, "filter", ProcessAttempts());
  // 0 means the attempts were run, not that they were refused; the lines tell that.
  return 0;
}

}  // namespace tamsor::date_reader
