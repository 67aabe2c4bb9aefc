#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tamsor::platform {

// An open descriptor, closed when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other)
      reset(std::exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// A file read from the start, a piece at a time. Opened only where reading cannot wait
// on anything: a regular file of the user's own, not reached through a link (a named
// pipe or a device under the name is not opened for reading, so nothing there can
// stall the caller).
class FileReader {
 public:
  // Not open when the file is not such a file or cannot be opened.
  static FileReader OpenOwnRegularFile(const std::string& path);

  bool isOpen() const { return fd_.isOpen(); }
  std::uint64_t size() const { return size_; }
  std::time_t modified() const { return modified_; }
  // Up to `room` bytes into `into`: how many, 0 at the end, -1 when reading failed.
  long Read(char* into, std::size_t room);
  // Where the file's bytes are, for a reader of its own.
  int fd() const { return fd_.get(); }

 private:
  UniqueFd fd_;
  std::uint64_t size_ = 0;
  std::time_t modified_ = 0;
};

// A file written at its end, each write whole.
class FileWriter {
 public:
  FileWriter() = default;
  // A new file private to the user; never one that was there (nor a link's target).
  // `error`: the system's, when it cannot be made.
  static FileWriter CreateNew(const std::string& path, int& error);
  // A file that is there, to write more at its end; not through a link.
  static FileWriter OpenToAppend(const std::string& path);

  bool isOpen() const { return fd_.isOpen(); }
  // The lock of FileLock, on this file's own descriptor, until it closes: 0, or the
  // system's error (EWOULDBLOCK while another holds it). Never waits.
  int TryLockExclusive();
  // 0, or the system's error when not every byte could be written.
  int Write(std::string_view bytes);
  void Close() { fd_.reset(); }

 private:
  UniqueFd fd_;
};

// The bytes of the regular file at `path` (links followed: the user named it), read whole
// when it holds at most `most` bytes. 0, or the system's error: EISDIR for a folder,
// EINVAL for anything else that is no regular file (never opened for reading, so that a
// named pipe cannot stall the caller), EFBIG for a longer file.
int ReadSmallFile(const std::string& path, std::size_t most, std::string& bytes);

// Every byte that `path` gives until its end, whatever it is (a named pipe, a process
// substitution's, is waited on: the user named it); "-" is the standard input. 0, or the
// system's error.
int ReadWholeFile(const std::string& path, std::string& bytes);

// Writes all of `bytes` to the open descriptor `fd` (a program's output, say). 0, or
// the system's error (EPIPE for a reader that went away).
int WriteAll(int fd, std::string_view bytes);
// Whether `fd` is a terminal, where a line may rewrite itself.
bool IsTerminal(int fd);

// Puts `bytes` at `path` as a whole: written to a new file beside it, flushed to the
// disk, then renamed over whatever `path` held (a settings file's way). 0, or the
// system's error; the file at `path` is then as it was.
int WriteFileReplacing(const std::string& path, std::string_view bytes);
// An exclusive lock on a regular file of the user's own (flock), held while the object
// lives and let go when it goes or the process ends. Two running copies of the program
// lock a journal while they write to it, so that an Apply is taken back by one of them
// only. Taking it never waits.
class FileLock {
 public:
  FileLock() = default;
  // Held, or not with the system's error: EWOULDBLOCK while another holds it.
  static FileLock TryExclusive(const std::string& path, int& error);
  bool held() const { return fd_.isOpen(); }

 private:
  UniqueFd fd_;
};

// Makes each missing folder of the absolute `path`, private to the user as state and
// settings folders are. 0, or the system's error.
int MakeFolders(const std::string& path);
// Whether `bytes` bytes can be written in `folder` now: they are written to a file that
// nobody else sees, then removed, so that a full file system is found too. 0, or the
// system's error.
int ProbeWriting(const std::string& folder, std::size_t bytes);

void RemoveFile(const std::string& path);
// Cuts the file to nothing, which needs no room even on a full file system.
void EmptyFile(const std::string& path);
std::optional<std::uint64_t> FileSize(const std::string& path);
// The names in `folder`, in the order the system gives them; none when it cannot be
// read.
void ForEachName(const std::string& folder, const std::function<void(std::string_view)>& take);

// Whether `path` leads to a folder (through links).
bool IsFolder(const std::string& path);
// Whether anything, a dangling link too, is under `path`.
bool AnythingAt(const std::string& path);

// Removes the name `name` of a file in the open folder. 0, or the system's error.
int RemoveNameAt(int folderFd, const std::string& name);
// A placeholder that a rename left under `name` in the open folder: removed only when
// it is still an empty file or an empty folder, changed at `since` or later.
void RemovePlaceholderAt(int folderFd, const std::string& name, std::time_t since);

int ProcessId();
// The process's working folder as bytes; empty when it cannot be had (removed, or not
// reachable from the root).
std::string CurrentFolder();
// The time now in UTC as "YYYYMMDDTHHMMSS.nnnnnnnnn", which sorts as it runs.
std::string UtcStampNow();

}  // namespace tamsor::platform
