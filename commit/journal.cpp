#include "commit/journal.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/files.h"
#include "platform/log.h"

namespace tamsor {
namespace {

std::string JournalFileName() {
  return std::string(kJournalPrefix) + platform::UtcStampNow() + "-" +
         std::to_string(platform::ProcessId()) + std::string(kJournalSuffix);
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
  if (platform::MakeFolders(folder) != 0)
    return false;
  const std::string path = folder + "/" + JournalFileName();
  int error = 0;
  file_ = platform::FileWriter::CreateNew(path, error);
  if (!file_.isOpen())
    return false;
  failed_ = false;
  // Held while the Apply writes: another running copy of the program does not take
  // back an Apply that is still going.
  file_.TryLockExclusive();
  path_ = path;
  record.journalPath = path;
  record.begun = std::time(nullptr);
  record.processId = platform::ProcessId();
  Line(kJournalHeader);
  Line("begin " + std::to_string(static_cast<long long>(record.begun)) + " " +
       std::to_string(record.processId));
  Flush();
  return isOpen();
}

JournalWriter::JournalWriter(ApplyRecord& record) {
  path_ = record.journalPath;
  if (!record.journalPath.empty())
    file_ = platform::FileWriter::OpenToAppend(record.journalPath);
}

JournalWriter::~JournalWriter() {
  Flush();
}

void JournalWriter::Step(std::size_t index, const ApplyStep& step) {
  if (!isOpen())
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
  if (isOpen())
    AppendOutcome(buffer_, "result", index, result);
}

void JournalWriter::Claim(std::size_t index, const std::string& name) {
  Line("claim " + std::to_string(index) + " :" + EscapeJournalField(name));
}

void JournalWriter::Undo(std::size_t index, int result) {
  if (isOpen())
    AppendOutcome(buffer_, "undo", index, result);
}

void JournalWriter::Line(std::string_view line) {
  if (!isOpen())
    return;
  buffer_.append(line).push_back('\n');
}

void JournalWriter::Flush() {
  if (!isOpen() || buffer_.empty())
    return;
  if (const int error = file_.Write(buffer_); error != 0) {
    platform::Log("journal", platform::LogLevel::kWarning,
                  path_ + ": " + std::strerror(error) +
                      "; writing stopped, and after a restart this apply cannot be undone");
    file_.Close();  // a journal that cannot be written is given up, not half trusted
    failed_ = true;
  }
  buffer_.clear();
}

std::string JournalFolderProblem(const std::string& folder) {
  if (folder.empty())
    return "no folder for it (neither XDG_STATE_HOME nor HOME is set)";
  const auto problem = [&folder](int error) { return folder + ": " + std::strerror(error); };
  if (const int error = platform::MakeFolders(folder); error != 0)
    return problem(error);
  // As many bytes as the first batch of steps writes, give or take: on a file system
  // with no room left, the write fails as the journal's would.
  if (const int error = platform::ProbeWriting(folder, 8192); error != 0)
    return problem(error);
  return {};
}

void RemoveJournal(ApplyRecord& record) {
  if (!record.journalPath.empty())
    platform::RemoveFile(record.journalPath);
  record.journalPath.clear();
}

void EmptyLostJournal(ApplyRecord& record) {
  if (record.journalPath.empty())
    return;
  platform::EmptyFile(record.journalPath);
  record.journalPath.clear();
}

std::optional<std::uint64_t> JournalSize(const std::string& path) {
  return platform::FileSize(path);
}

}  // namespace tamsor
