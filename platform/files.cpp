/*
 * Reads, writes, locks and probes files through POSIX calls, giving failures back as errno values,
 * empty results or objects that are not open. Descriptors opened here are held in UniqueFd, so an
 * early return closes them. Before a file is read or locked, its kind is checked on the open
 * descriptor rather than on the path, so that the file checked is the file used. Reads and writes
 * interrupted by a signal are tried again.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tamsor::platform {

void UniqueFd::reset(int fd) {
  // Descriptor 0 is a valid one, so only a negative value means nothing to close.
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = fd;
}

FileReader FileReader::OpenOwnRegularFile(const std::string& path) {
  FileReader reader;
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe, which
  // S_ISREG then turns away. O_NOFOLLOW refuses a link as the last part of the path, not in the
  // folders before it.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_uid != ::geteuid()) {
    return reader;
  }
  reader.fd_ = std::move(fd);
  reader.size_ = static_cast<std::uint64_t>(st.st_size);
  reader.modified_ = st.st_mtime;
  return reader;
}

long FileReader::Read(char* into, std::size_t room) {
  for (;;) {
    const ssize_t got = ::read(fd_.get(), into, room);
    if (got < 0 && errno == EINTR)
      continue;
    return got;
  }
}

FileWriter FileWriter::CreateNew(const std::string& path, int& error) {
  FileWriter writer;
  // The new writer holds nothing, so reset() makes no close() that could change errno before it is
  // read below. O_EXCL makes a name already taken fail with EEXIST.
  writer.fd_.reset(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
  error = writer.isOpen() ? 0 : errno;
  return writer;
}

FileWriter FileWriter::OpenToAppend(const std::string& path) {
  FileWriter writer;
  writer.fd_.reset(::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  return writer;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    // A write may take fewer bytes than it was offered: when 4 of 10 are taken, the next round
    // offers the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int FileWriter::Write(std::string_view bytes) {
  return isOpen() ? WriteAll(fd_.get(), bytes) : EBADF;
}

int ReadSmallFile(const std::string& path, std::size_t most, std::string& bytes) {
  bytes.clear();
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.isOpen())
    return errno;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0)
    return errno;
  if (S_ISDIR(st.st_mode))
    return EISDIR;
  if (!S_ISREG(st.st_mode))
    return EINVAL;
  if (static_cast<std::uint64_t>(st.st_size) > most)
    return EFBIG;
  // One byte beyond the limit tells a file that just fits from one that grew after fstat: with
  // `most` 10 the buffer holds 11, so 10 bytes read are accepted and 11 give EFBIG.
  bytes.resize(most + 1);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t read = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (read < 0 && errno == EINTR)
      continue;
    if (read < 0) {
      bytes.clear();
      return errno;
    }
    if (read == 0)
      break;
    got += static_cast<std::size_t>(read);
  }
  bytes.resize(got);
  if (got > most) {  // it grew while it was read
    bytes.clear();
    return EFBIG;
  }
  return 0;
}

int ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  UniqueFd opened;
  int fd = STDIN_FILENO;
  if (path != "-") {
    opened.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!opened.isOpen())
      return errno;
    fd = opened.get();
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
      return EISDIR;
  }
  constexpr std::size_t kPiece = 1 << 20;
  for (;;) {
    const std::size_t had = bytes.size();
    // The string grows by a piece before each read and is then cut back to what arrived: with 1
    // MiB held and 300 bytes arriving, it goes to 2 MiB, then to 1 MiB and 300 bytes.
    bytes.resize(had + kPiece);
    const ssize_t read = ::read(fd, bytes.data() + had, kPiece);
    if (read < 0 && errno == EINTR) {
      bytes.resize(had);
      continue;
    }
    if (read <= 0) {
      bytes.resize(had);
      return read < 0 ? errno : 0;
    }
    bytes.resize(had + static_cast<std::size_t>(read));
  }
}

bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

int WriteFileReplacing(const std::string& path, std::string_view bytes) {
  // The new file sits beside `path` because rename() works only within one file system, and the
  // process id keeps running copies apart. A leftover of the same name gives EEXIST and is left
  // alone.
  const std::string temporary = path + ".new-" + std::to_string(::getpid());
  UniqueFd fd(
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.isOpen())
    return errno;
  int error = 0;
  for (std::size_t written = 0; written < bytes.size() && error == 0;) {
    const ssize_t wrote = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote < 0)
      error = errno;
    else
      written += static_cast<std::size_t>(wrote);
  }
  // Flushed before the rename, so that after a crash `path` does not name a file whose bytes never
  // reached the disk.
  if (error == 0 && ::fsync(fd.get()) != 0)
    error = errno;
  fd.reset();
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
    error = errno;
  if (error != 0)
    ::unlink(temporary.c_str());
  return error;
}

FileLock FileLock::TryExclusive(const std::string& path, int& error) {
  FileLock lock;
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!fd.isOpen()) {
    error = errno;
    return lock;
  }
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    error = EPERM;
    return lock;
  }
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    error = errno;
    return lock;
  }
  error = 0;
  lock.fd_ = std::move(fd);
  return lock;
}

// The lock belongs to this opening of the file, so a FileLock taken on the same file conflicts
// with it even within one process.
int FileWriter::TryLockExclusive() {
  if (!isOpen())
    return EBADF;
  return ::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

int MakeFolders(const std::string& path) {
  // The search starts at 1 to pass over the root's slash: "/a/b" makes "/a", then "/a/b" once
  // find() gives npos and substr() takes the whole path. EEXIST counts as made.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return errno;
    if (slash == std::string::npos)
      return 0;
  }
}

int ProbeWriting(const std::string& folder, std::size_t bytes) {
  // A file of no name where the file system makes one; elsewhere a named one, removed.
  const std::string probe = folder + "/.probe-" + std::to_string(::getpid());
  UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  // These errors can mean that O_TMPFILE is not supported here, so a named file is tried; any
  // other, such as EACCES, is returned as it is. EISDIR comes from kernels that do not know the
  // flag.
  const bool named = !fd.isOpen() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
  if (named)
    fd.reset(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.isOpen())
    return errno;
  const int error = WriteAll(fd.get(), std::string(bytes, '\n'));
  // Closing is enough to free an unnamed file; a named one must also lose its name, whether the
  // write worked or not.
  fd.reset();
  if (named)
    ::unlink(probe.c_str());
  return error;
}

void RemoveFile(const std::string& path) {
  ::unlink(path.c_str());
}

void EmptyFile(const std::string& path) {
  const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.isOpen()) [[maybe_unused]]
    const int emptied = ::ftruncate(fd.get(), 0);  // nothing else to try
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

// "." and ".." are handed to `take` as well, so a caller that does not want them must skip them.
void ForEachName(const std::string& folder, const std::function<void(std::string_view)>& take) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr)
    return;
  while (const dirent* entry = ::readdir(dir))
    take(entry->d_name);
  ::closedir(dir);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool AnythingAt(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

int RemoveNameAt(int folderFd, const std::string& name) {
  return ::unlinkat(folderFd, name.c_str(), 0) == 0 ? 0 : errno;
}

void RemovePlaceholderAt(int folderFd, const std::string& name, std::time_t since) {
  struct stat st {};
  // A second's grace: the change time may be rounded down.
  if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_ctime + 1 < since)
    return;
  if (S_ISREG(st.st_mode) && st.st_size == 0) {
    ::unlinkat(folderFd, name.c_str(), 0);
  } else if (S_ISDIR(st.st_mode)) {
    ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);  // only succeeds when empty
  }
}

int ProcessId() {
  return static_cast<int>(::getpid());
}

std::string UtcStampNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm utc{};
  ::gmtime_r(&now.tv_sec, &utc);
  char stamp[64];
  // Fills 15 characters, and snprintf() goes on over the ending zero. The padding turns 5
  // nanoseconds into ".000000005", so that stamps of one second still compare correctly as text.
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
  std::snprintf(stamp + length, sizeof stamp - length, ".%09ld", now.tv_nsec);
  return stamp;
}

std::string CurrentFolder() {
  std::string folder(256, '\0');
  for (;;) {
    if (::getcwd(folder.data(), folder.size()) != nullptr) {
      folder.resize(folder.find('\0'));
      // Older C libraries pass on the kernel's "(unreachable)" for a folder outside
      // this process's root; put before a name, that would point at another file.
      return folder.front() == '/' ? folder : std::string();
    }
    if (errno != ERANGE)
      return {};
    folder.resize(folder.size() * 2);
  }
}

}  // namespace tamsor::platform
