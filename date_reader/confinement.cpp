#include "date_reader/confinement.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

// Rights of later Landlock ABIs than the headers of the system this is built on may
// know; the kernel's numbers for them are fixed.
#ifndef LANDLOCK_ACCESS_FS_REFER
#define LANDLOCK_ACCESS_FS_REFER (1ULL << 13)
#endif
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif
#ifndef LANDLOCK_ACCESS_FS_IOCTL_DEV
#define LANDLOCK_ACCESS_FS_IOCTL_DEV (1ULL << 15)
#endif

namespace tamsor::date_reader {
namespace {

bool SetLimit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  return ::setrlimit(resource, &limit) == 0;
}

// The ruleset as the kernel reads it since Landlock ABI 4, which added TCP; an older
// kernel is given the first field alone.
struct RulesetAttributes {
  std::uint64_t handledAccessFs;
  std::uint64_t handledAccessNet;
};
constexpr std::uint64_t kNetBindTcp = 1ULL << 0;
constexpr std::uint64_t kNetConnectTcp = 1ULL << 1;

// Every file-system right the kernel's ABI knows, so that each is refused unless a rule
// grants it.
std::uint64_t FileSystemRights(int abi) {
  std::uint64_t rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;  // ABI 1: bits 0 to 12
  if (abi >= 2)
    rights |= LANDLOCK_ACCESS_FS_REFER;
  if (abi >= 3)
    rights |= LANDLOCK_ACCESS_FS_TRUNCATE;
  if (abi >= 5)
    rights |= LANDLOCK_ACCESS_FS_IOCTL_DEV;
  return rights;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool Allow(scmp_filter_ctx filter, int call, std::initializer_list<scmp_arg_cmp> conditions = {}) {
  return seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call,
                                static_cast<unsigned int>(conditions.size()),
                                conditions.begin()) == 0;
}

bool AddRules(scmp_filter_ctx filter, int answersFd) {
  // Opening for reading only: no write access, no creating, truncating or appending.
  // O_TMPFILE holds O_DIRECTORY, which reading a folder uses; its own bit is the rest.
  constexpr scmp_datum_t kNotForReading =
      O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND | (O_TMPFILE & ~O_DIRECTORY) | O_PATH;
  const scmp_arg_cmp readOnly{2, SCMP_CMP_MASKED_EQ, kNotForReading, 0};
  // Memory that is never made executable.
  const scmp_arg_cmp notExecutable{2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0};
  const scmp_arg_cmp toAnswers{0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(answersFd), 0};
#ifdef TAMSOR_SANITIZER_BUILD
  // A sanitizer's report goes to the error stream, which the program then leaves open.
  const scmp_arg_cmp toErrors{0, SCMP_CMP_EQ, STDERR_FILENO, 0};
  if (!Allow(filter, SCMP_SYS(write), {toErrors}))
    return false;
#endif
  const scmp_arg_cmp toItself{0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid()), 0};
  const scmp_arg_cmp onlyReading{2, SCMP_CMP_EQ, 0, 0};  // prlimit64 with no new limit
  bool added = Allow(filter, SCMP_SYS(openat), {readOnly}) &&
               Allow(filter, SCMP_SYS(write), {toAnswers}) &&
               Allow(filter, SCMP_SYS(mmap), {notExecutable}) &&
               Allow(filter, SCMP_SYS(mprotect), {notExecutable}) &&
               Allow(filter, SCMP_SYS(tgkill), {toItself}) &&
               Allow(filter, SCMP_SYS(prlimit64), {onlyReading});
  // Reading, looking at files, memory, waiting and ending. Nothing here can change a
  // file, reach another process or the network, or start anything.
  for (const int call :
       {SCMP_SYS(read),          SCMP_SYS(readv),           SCMP_SYS(pread64),
        SCMP_SYS(lseek),         SCMP_SYS(close),           SCMP_SYS(fstat),
        SCMP_SYS(newfstatat),    SCMP_SYS(statx),           SCMP_SYS(munmap),
        SCMP_SYS(mremap),        SCMP_SYS(madvise),         SCMP_SYS(brk),
        SCMP_SYS(futex),         SCMP_SYS(rt_sigprocmask),  SCMP_SYS(rt_sigreturn),
        SCMP_SYS(sigaltstack),   SCMP_SYS(getpid),          SCMP_SYS(gettid),
        SCMP_SYS(clock_gettime), SCMP_SYS(clock_nanosleep), SCMP_SYS(nanosleep),
        SCMP_SYS(getrandom),     SCMP_SYS(sched_yield),     SCMP_SYS(restart_syscall),
        SCMP_SYS(exit),          SCMP_SYS(exit_group)}) {
    added = added && Allow(filter, call);
  }
  // The calls of older programs on the architectures that still have them (x86-64).
  // Elsewhere libseccomp has no number for them, and the rule is not needed.
  (void)Allow(filter, SCMP_SYS(open), {scmp_arg_cmp{1, SCMP_CMP_MASKED_EQ, kNotForReading, 0}});
  (void)Allow(filter, SCMP_SYS(stat));
  (void)Allow(filter, SCMP_SYS(lstat));
  return added;
}

}  // namespace

bool LimitResources(Confinement& confinement) {
  // Whatever started it, only the two pipes and the error stream stay open.
  if (::close_range(STDERR_FILENO + 1, ~0U, 0) != 0)
    return false;
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::prctl(PR_SET_DUMPABLE, 0) != 0)
    return false;
  // Descriptors: the two pipes, the error stream, one file and what Landlock needs.
  if (!SetLimit(RLIMIT_CORE, 0) || !SetLimit(RLIMIT_FSIZE, 0) || !SetLimit(RLIMIT_NOFILE, 16) ||
      !SetLimit(RLIMIT_MEMLOCK, 0)) {
    return false;
  }
#ifdef TAMSOR_SANITIZER_BUILD
  confinement.memoryLimited = false;
#else
  if (!SetLimit(RLIMIT_AS, kMostMemory))
    return false;
  confinement.memoryLimited = true;
#endif
  return true;
}

bool RefuseNewPrivileges() {
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
}

bool RestrictFileSystem(Confinement& confinement) {
  const long abi =
      ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1) {
    // ENOSYS or EOPNOTSUPP: a kernel without Landlock, or with it switched off.
    confinement.landlockAbi = 0;
    return true;
  }
  const int version = static_cast<int>(abi);
  const RulesetAttributes attributes{FileSystemRights(version),
                                     version >= 4 ? kNetBindTcp | kNetConnectTcp : 0};
  const std::size_t size = version >= 4 ? sizeof attributes : sizeof attributes.handledAccessFs;
  const Descriptor ruleset(
      static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, size, 0)));
  const Descriptor root(::open("/", O_PATH | O_CLOEXEC | O_DIRECTORY));
  if (ruleset.get() < 0 || root.get() < 0)
    return false;
  landlock_path_beneath_attr readable{};
  readable.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
  readable.parent_fd = root.get();
  if (::syscall(SYS_landlock_add_rule, ruleset.get(), LANDLOCK_RULE_PATH_BENEATH, &readable, 0) !=
          0 ||
      ::syscall(SYS_landlock_restrict_self, ruleset.get(), 0) != 0) {
    return false;
  }
  confinement.landlockAbi = version;
  return true;
}

bool FilterSystemCalls(int answersFd) {
  const scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
  if (filter == nullptr)
    return false;
  const bool loaded = AddRules(filter, answersFd) && seccomp_load(filter) == 0;
  seccomp_release(filter);
  return loaded;
}

bool Confine(int answersFd, Confinement& confinement) {
  return LimitResources(confinement) && RefuseNewPrivileges() && RestrictFileSystem(confinement) &&
         FilterSystemCalls(answersFd);
}

}  // namespace tamsor::date_reader
