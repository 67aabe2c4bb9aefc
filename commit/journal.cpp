#include "commit/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace tamsor {
namespace {

constexpr std::string_view kHeader = "tamsor-renamer journal 2";
// The first version wrote each step's folder in its step line; such journals are still
// read.
constexpr std::string_view kFirstHeader = "tamsor-renamer journal 1";
constexpr std::string_view kPrefix = "apply-";
constexpr std::string_view kSuffix = ".journal";
// Fewer bytes than any line that adds a step ("step 0 0 : : 0:0" and its end).
constexpr std::size_t kShortestStepLine = 16;

bool NeedsEscape(unsigned char byte) {
  return byte <= 0x20 || byte == '%' || byte == 0x7F;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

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
  return std::string(kPrefix) + name + std::string(kSuffix);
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
    if (NeedsEscape(byte)) {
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

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseIdentity(std::string_view text, platform::ItemIdentity& identity) {
  const auto colon = text.find(':');
  return colon != std::string_view::npos && ParseNumber(text.substr(0, colon), identity.device) &&
         ParseNumber(text.substr(colon + 1), identity.inode);
}

// A line's fields, split at spaces; no line the journal writes has more than seven.
struct Fields {
  static constexpr std::size_t kMost = 7;
  std::array<std::string_view, kMost> field;
  std::size_t count = 0;  // kMost + 1: too many

  explicit Fields(std::string_view line) {
    while (!line.empty()) {
      if (count == kMost) {
        count = kMost + 1;
        return;
      }
      const auto space = line.find(' ');
      field[count++] = line.substr(0, space);
      if (space == std::string_view::npos)
        break;
      line.remove_prefix(space + 1);
    }
  }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  std::string_view operator[](std::size_t i) const { return field[i]; }
};

// The bytes of an escaped field, appended to `out`; false when it is not one.
template <typename Bytes>
bool AppendUnescaped(Bytes& out, std::string_view field) {
  // Most fields have nothing escaped: they are taken as they are, in one copy.
  std::size_t plain = 0;
  while (plain < field.size() && field[plain] != '%' &&
         !NeedsEscape(static_cast<unsigned char>(field[plain]))) {
    ++plain;
  }
  out.insert(out.end(), field.begin(), field.begin() + static_cast<std::ptrdiff_t>(plain));
  for (std::size_t i = plain; i < field.size(); ++i) {
    if (field[i] != '%') {
      if (NeedsEscape(static_cast<unsigned char>(field[i])))
        return false;
      out.push_back(field[i]);
      continue;
    }
    if (i + 2 >= field.size())
      return false;
    const int high = HexValue(field[i + 1]);
    const int low = HexValue(field[i + 2]);
    if (high < 0 || low < 0)
      return false;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return true;
}

// A field of bytes (after its ':'), unescaped, appended to `out`.
template <typename Bytes>
bool AppendByteField(Bytes& out, std::string_view field) {
  return !field.empty() && field[0] == ':' && AppendUnescaped(out, field.substr(1));
}

std::optional<std::string> ByteField(std::string_view field) {
  if (field.empty() || field[0] != ':')
    return std::nullopt;
  return UnescapeJournalField(field.substr(1));
}

// A step's names, straight into the record's block of names.
bool AddStep(ApplyRecord& record, std::uint32_t folder, std::string_view from, std::string_view to,
             const platform::ItemIdentity& item) {
  const std::size_t start = record.names.size();
  if (!AppendByteField(record.names, from))
    return false;
  const std::size_t middle = record.names.size();
  if (!AppendByteField(record.names, to))
    return false;
  record.AddStepOfNames(folder, start, middle, item);
  return true;
}

// The folders a journal has named so far: the record's number of each.
using JournalFolders = std::vector<std::uint32_t>;

// One line into the record; false when the line is not one the journal writes.
bool ReadLine(std::string_view line, ApplyRecord& record, JournalFolders& folders) {
  const Fields f(line);
  if (f.empty())
    return false;
  std::size_t index = 0;
  if (f[0] == "begin" && f.size() == 3) {
    long long begun = 0;
    if (!ParseNumber(f[1], begun) || !ParseNumber(f[2], record.processId))
      return false;
    record.begun = static_cast<std::time_t>(begun);
    return true;
  }
  if (f[0] == "folder" && f.size() == 4 && ParseNumber(f[1], index) && index == folders.size()) {
    auto path = ByteField(f[2]);
    platform::ItemIdentity identity;
    if (!path || !ParseIdentity(f[3], identity))
      return false;
    folders.push_back(record.FolderNumber(*path, identity));
    return true;
  }
  if (f[0] == "step" && f.size() == 6 && ParseNumber(f[1], index) && index == record.steps.size()) {
    std::size_t folder = 0;
    platform::ItemIdentity item;
    return ParseNumber(f[2], folder) && folder < folders.size() && ParseIdentity(f[5], item) &&
           AddStep(record, folders[folder], f[3], f[4], item);
  }
  if (f[0] == "step" && f.size() == 7 && ParseNumber(f[1], index) && index == record.steps.size()) {
    auto folder = ByteField(f[2]);
    platform::ItemIdentity item;
    platform::ItemIdentity folderIdentity;
    return folder && ParseIdentity(f[5], item) && ParseIdentity(f[6], folderIdentity) &&
           AddStep(record, record.FolderNumber(*folder, folderIdentity), f[3], f[4], item);
  }
  if (f[0] == "claim" && f.size() == 3 && ParseNumber(f[1], index) && index < record.steps.size()) {
    auto name = ByteField(f[2]);
    if (!name)
      return false;
    record.claims[index].push_back(std::move(*name));
    return true;
  }
  if ((f[0] == "result" || f[0] == "undo") && f.size() == 3 && ParseNumber(f[1], index) &&
      index < record.steps.size()) {
    int result = 0;
    if (!ParseNumber(f[2], result))
      return false;
    if (f[0] == "result") {
      record.steps[index].result = result;
    } else if (result == 0) {
      record.steps[index].undone = true;
    }
    return true;
  }
  if (f[0] == "end" && f.size() == 1) {
    record.ended = true;
    return true;
  }
  if (f[0] == "undone" && f.size() == 1) {
    record.undone = true;
    return true;
  }
  return false;
}

}  // namespace

std::string EscapeJournalField(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  AppendEscaped(out, bytes);
  return out;
}

std::optional<std::string> UnescapeJournalField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  if (!AppendUnescaped(out, field))
    return std::nullopt;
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

JournalWriter::JournalWriter(const std::string& folder, ApplyRecord& record) {
  if (folder.empty() || !MakeFolders(folder))
    return;
  const std::string path = folder + "/" + JournalFileName();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
  if (fd_ < 0)
    return;
  record.journalPath = path;
  record.begun = std::time(nullptr);
  record.processId = ::getpid();
  Line(kHeader);
  Line("begin " + std::to_string(static_cast<long long>(record.begun)) + " " +
       std::to_string(record.processId));
  Flush();
}

JournalWriter::JournalWriter(ApplyRecord& record) {
  if (!record.journalPath.empty())
    fd_ = ::open(record.journalPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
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
    ::close(fd_);  // a journal that cannot be written is given up, not half trusted
    fd_ = -1;
  }
  buffer_.clear();
}

std::optional<std::uint64_t> JournalSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<ApplyRecord> ReadJournal(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  ApplyRecord record;
  record.journalPath = path;
  // A journal of a million renames is a hundred megabytes. Its steps and names are
  // reserved for the most the file can hold (only what is filled is ever touched), and
  // the file is read a piece at a time into one buffer, each piece taken while it is
  // still in the processor's caches.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    const auto size = static_cast<std::size_t>(st.st_size);
    record.steps.reserve(size / kShortestStepLine + 1);
    record.names.reserve(size);
  }
  std::vector<char> buffer(std::size_t{1} << 18);
  std::size_t filled = 0;  // bytes in the buffer; none of them ends a line
  JournalFolders folders;
  bool first = true;
  for (;;) {
    if (filled == buffer.size())  // a line longer than the buffer
      buffer.resize(buffer.size() * 2);
    const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      ::close(fd);
      // A line without its end was cut by a kill; what came before it still counts.
      if (got < 0 || first)
        return std::nullopt;
      return record;
    }
    std::string_view rest(buffer.data(), filled + static_cast<std::size_t>(got));
    for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end + 1);
      const bool read =
          first ? line == kHeader || line == kFirstHeader : ReadLine(line, record, folders);
      if (!read) {
        ::close(fd);
        return std::nullopt;
      }
      first = false;
    }
    // The start of the next line goes to the front.
    std::memmove(buffer.data(), rest.data(), rest.size());
    filled = rest.size();
  }
}

std::optional<ApplyRecord> LatestJournal(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr)
    return std::nullopt;
  std::string latest;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with(kPrefix) && name.ends_with(kSuffix) && name > latest)
      latest = name;
  }
  ::closedir(dir);
  if (latest.empty())
    return std::nullopt;
  return ReadJournal(folder + "/" + latest);
}

}  // namespace tamsor
