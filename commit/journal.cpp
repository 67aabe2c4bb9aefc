#include "commit/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/log.h"

namespace tamsor {
namespace {

// Makes each missing folder of `path`, private to the user as state folders are.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
    if (slash == std::string::npos)
      return true;
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string JournalFileName() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm utc{};
  ::gmtime_r(&now.tv_sec, &utc);
  char name[96];
  const std::size_t stamp = std::strftime(name, sizeof name, "%Y%m%dT%H%M%S", &utc);
  std::snprintf(name + stamp, sizeof name - stamp, ".%09ld-%d", now.tv_nsec,
                static_cast<int>(::getpid()));
  return std::string(kJournalPrefix) + name + std::string(kJournalSuffix);
}

// Numbers and fields go straight into the journal's buffer: the Apply writes a line
// per rename, and temporary strings for each would cost more than the writing.
template <typename Number>
void AppendNumber(std::string& line, Number value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  line.append(digits, static_cast<std::size_t>(end - digits));
}

void AppendIdentity(std::string& line, const platform::ItemIdentity& identity) {
  AppendNumber(line, identity.device);
  line += ':';
  AppendNumber(line, identity.inode);
}

void AppendEscaped(std::string& line, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (NeedsJournalEscape(byte)) {
      const char escaped[3] = {'%', kHex[byte >> 4], kHex[byte & 0xF]};
      line.append(escaped, 3);
    } else {
      line += c;
    }
  }
}

// "<word> <index> <number>", as the result and undo lines are.
void AppendOutcome(std::string& line, std::string_view word, std::size_t index, int result) {
  line += word;
  line += ' ';
  AppendNumber(line, index);
  line += ' ';
  AppendNumber(line, result);
  line += '\n';
}

}  // namespace

std::string EscapeJournalField(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  AppendEscaped(out, bytes);
  return out;
}

std::string DefaultJournalFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // Only an absolute state folder is taken; a relative one would depend on where the
  // program was started.
  if (state != nullptr && state[0] == '/')
    return std::string(state) + "/tamsor-renamer";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/')
    return {};
  return std::string(home) + "/.local/state/tamsor-renamer";
}

bool JournalWriter::Open(const std::string& folder, ApplyRecord& record) {
  if (folder.empty())
    return false;  // no journal wanted
  failed_ = true;
  if (!MakeFolders(folder))
    return false;
  const std::string path = folder + "/" + JournalFileName();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0)
    return false;
  failed_ = false;
  path_ = path;
  record.journalPath = path;
  record.begun = std::time(nullptr);
  record.processId = ::getpid();
  Line(kJournalHeader);
  Line("begin " + std::to_string(static_cast<long long>(record.begun)) + " " +
       std::to_string(record.processId));
  Flush();
  return isOpen();
}

JournalWriter::JournalWriter(ApplyRecord& record) {
  path_ = record.journalPath;
  if (!record.journalPath.empty())
    fd_ = ::open(record.journalPath.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
}

JournalWriter::~JournalWriter() {
  if (fd_ >= 0) {
    Flush();
    ::close(fd_);
  }
}

void JournalWriter::Step(std::size_t index, const ApplyStep& step) {
  if (fd_ < 0)
    return;
  std::string& b = buffer_;
  const std::size_t folder = FolderNumber(step.folder, step.folderIdentity);
  b += "step ";
  AppendNumber(b, index);
  b += ' ';
  AppendNumber(b, folder);
  b += " :";
  AppendEscaped(b, step.from);
  b += " :";
  AppendEscaped(b, step.to);
  b += ' ';
  AppendIdentity(b, step.item);
  b += '\n';
}

std::size_t JournalWriter::FolderNumber(const std::string& path,
                                        const platform::ItemIdentity& identity) {
  const auto [number, added] = folders_.Number(path, identity);
  if (added) {
    std::string& b = buffer_;
    b += "folder ";
    AppendNumber(b, number);
    b += " :";
    AppendEscaped(b, path);
    b += ' ';
    AppendIdentity(b, identity);
    b += '\n';
  }
  return number;
}

void JournalWriter::Result(std::size_t index, int result) {
  if (fd_ >= 0)
    AppendOutcome(buffer_, "result", index, result);
}

void JournalWriter::Claim(std::size_t index, const std::string& name) {
  Line("claim " + std::to_string(index) + " :" + EscapeJournalField(name));
}

void JournalWriter::Undo(std::size_t index, int result) {
  if (fd_ >= 0)
    AppendOutcome(buffer_, "undo", index, result);
}

void JournalWriter::Line(std::string_view line) {
  if (fd_ < 0)
    return;
  buffer_.append(line).push_back('\n');
}

void JournalWriter::Flush() {
  if (fd_ < 0 || buffer_.empty())
    return;
  if (!WriteAll(fd_, buffer_)) {
    platform::Log("journal", platform::LogLevel::kWarning,
                  path_ + ": " + std::strerror(errno) +
                      "; writing stopped, and after a restart this apply cannot be undone");
    ::close(fd_);  // a journal that cannot be written is given up, not half trusted
    fd_ = -1;
    failed_ = true;
  }
  buffer_.clear();
}

std::string JournalFolderProblem(const std::string& folder) {
  if (folder.empty())
    return "no folder for it (neither XDG_STATE_HOME nor HOME is set)";
  const auto problem = [&folder](int error) { return folder + ": " + std::strerror(error); };
  if (!MakeFolders(folder))
    return problem(errno);
  // A file of no name where the file system makes one; elsewhere a named one, removed.
  const std::string probe = folder + "/.probe-" + std::to_string(::getpid());
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  const bool named = fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
  if (named)
    fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return problem(errno);
  // As many bytes as the first batch of steps writes, give or take: on a file system
  // with no room left, the write fails as the journal's would.
  const std::string bytes(8192, '\n');
  const bool written = WriteAll(fd, bytes);
  const int error = errno;
  ::close(fd);
  if (named)
    ::unlink(probe.c_str());
  return written ? std::string() : problem(error);
}

void RemoveJournal(ApplyRecord& record) {
  if (!record.journalPath.empty())
    ::unlink(record.journalPath.c_str());
  record.journalPath.clear();
}

void EmptyLostJournal(ApplyRecord& record) {
  if (record.journalPath.empty())
    return;
  const int fd = ::open(record.journalPath.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);  // nothing else to try
    ::close(fd);
  }
  record.journalPath.clear();
}

std::optional<std::uint64_t> JournalSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace tamsor
