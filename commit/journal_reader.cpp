#include "commit/journal_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "commit/journal.h"
#include "platform/ascii.h"

namespace tamsor {
namespace {

// Room for the steps is made for what the file holds, a step for every 48 bytes (a
// step's line and its result's take more), up to what a journal of some half a million
// renames holds; a larger one grows its arrays as it is read. A file's size is only
// what it says of itself: it is not trusted for more.
constexpr std::size_t kBytesPerStep = 48;
constexpr std::size_t kMostReserved = std::size_t{64} << 20;
// The longest name or path that the system takes.
constexpr std::size_t kLongestPath = 4095;

// What became of one line.
struct LineVerdict {
  bool damaged = false;
  const char* refusal = nullptr;  // the reason a well-made line is not taken
  static LineVerdict Damaged() { return {true, nullptr}; }
  static LineVerdict Refused(const char* why) { return {false, why}; }
  bool taken() const { return !damaged && refusal == nullptr; }
};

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
         !NeedsJournalEscape(static_cast<unsigned char>(field[plain]))) {
    ++plain;
  }
  out.insert(out.end(), field.begin(), field.begin() + static_cast<std::ptrdiff_t>(plain));
  for (std::size_t i = plain; i < field.size(); ++i) {
    if (field[i] != '%') {
      if (NeedsJournalEscape(static_cast<unsigned char>(field[i])))
        return false;
      out.push_back(field[i]);
      continue;
    }
    if (i + 2 >= field.size())
      return false;
    const int high = platform::HexDigitValue(field[i + 1]);
    const int low = platform::HexDigitValue(field[i + 2]);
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
LineVerdict AddStep(ApplyRecord& record, std::uint32_t folder, std::string_view from,
                    std::string_view to, const platform::ItemIdentity& item) {
  const std::size_t start = record.names.size();
  if (!AppendByteField(record.names, from))
    return LineVerdict::Damaged();
  const std::size_t middle = record.names.size();
  if (!AppendByteField(record.names, to))
    return LineVerdict::Damaged();
  const std::string_view names(record.names.data() + start, record.names.size() - start);
  if (!IsNameInFolder(names.substr(0, middle - start)))
    return LineVerdict::Refused("an old name that is not a name in its folder");
  if (!IsPathInFolder(names.substr(middle - start)))
    return LineVerdict::Refused("a new name that leaves its folder");
  record.AddStepOfNames(folder, start, middle, item);
  return {};
}

// The folders a journal has named so far: the record's number of each.
using JournalFolders = std::vector<std::uint32_t>;

// The folders a journal has named so far: the record's number of each.
using JournalFolders = std::vector<std::uint32_t>;

// A folder's path as the Apply writes it: the current folder (empty), or ending in '/'.
bool IsFolderPath(std::string_view path) {
  return path.size() <= kLongestPath && path.find('\0') == std::string_view::npos &&
         (path.empty() || path.back() == '/');
}

// One line into the record.
LineVerdict ReadLine(std::string_view line, ApplyRecord& record, JournalFolders& folders) {
  const Fields f(line);
  if (f.empty())
    return LineVerdict::Damaged();
  std::size_t index = 0;
  if (f[0] == "begin" && f.size() == 3) {
    long long begun = 0;
    if (!ParseNumber(f[1], begun) || !ParseNumber(f[2], record.processId))
      return LineVerdict::Damaged();
    record.begun = static_cast<std::time_t>(begun);
    return {};
  }
  if (f[0] == "folder" && f.size() == 4 && ParseNumber(f[1], index) && index == folders.size()) {
    auto path = ByteField(f[2]);
    platform::ItemIdentity identity;
    if (!path || !ParseIdentity(f[3], identity))
      return LineVerdict::Damaged();
    if (!IsFolderPath(*path))
      return LineVerdict::Refused("a folder that is not a folder's path");
    folders.push_back(record.FolderNumber(*path, identity));
    return {};
  }
  if (f[0] == "step" && f.size() == 6 && ParseNumber(f[1], index) && index == record.steps.size()) {
    std::size_t folder = 0;
    platform::ItemIdentity item;
    if (!ParseNumber(f[2], folder) || folder >= folders.size() || !ParseIdentity(f[5], item))
      return LineVerdict::Damaged();
    return AddStep(record, folders[folder], f[3], f[4], item);
  }
  if (f[0] == "step" && f.size() == 7 && ParseNumber(f[1], index) && index == record.steps.size()) {
    auto folder = ByteField(f[2]);
    platform::ItemIdentity item;
    platform::ItemIdentity folderIdentity;
    if (!folder || !ParseIdentity(f[5], item) || !ParseIdentity(f[6], folderIdentity))
      return LineVerdict::Damaged();
    if (!IsFolderPath(*folder))
      return LineVerdict::Refused("a folder that is not a folder's path");
    return AddStep(record, record.FolderNumber(*folder, folderIdentity), f[3], f[4], item);
  }
  if (f[0] == "claim" && f.size() == 3 && ParseNumber(f[1], index) && index < record.steps.size()) {
    auto name = ByteField(f[2]);
    if (!name)
      return LineVerdict::Damaged();
    if (!IsPathInFolder(*name))
      return LineVerdict::Refused("a claimed name that leaves its folder");
    record.claims[index].push_back(std::move(*name));
    return {};
  }
  if ((f[0] == "result" || f[0] == "undo") && f.size() == 3 && ParseNumber(f[1], index) &&
      index < record.steps.size()) {
    int result = 0;
    if (!ParseNumber(f[2], result))
      return LineVerdict::Damaged();
    if (f[0] == "result") {
      record.steps[index].result = result;
    } else if (result == 0) {
      record.steps[index].undone = true;
    }
    return {};
  }
  if (f[0] == "end" && f.size() == 1) {
    record.ended = true;
    return {};
  }
  if (f[0] == "undone" && f.size() == 1) {
    record.undone = true;
    return {};
  }
  return LineVerdict::Damaged();
}

// Takes a journal's lines in order, as they come, into one record.
class JournalParser {
 public:
  JournalParser(std::string_view name, std::size_t sizeHint) : name_(name) {
    record_.emplace();
    if (sizeHint > 0) {
      const std::size_t reserved = std::min(sizeHint, kMostReserved);
      record_->steps.reserve(reserved / kBytesPerStep + 1);
      record_->names.reserve(reserved / 2);
    }
  }

  // A whole line, without its end; false once the journal is refused.
  bool Line(std::string_view line) {
    ++line_;
    if (line.size() > kLongestJournalLine)
      return Damaged();
    if (line_ == 1)
      return line == kJournalHeader || line == kFirstJournalHeader || Damaged();
    const LineVerdict verdict = ReadLine(line, *record_, folders_);
    if (verdict.damaged)
      return Damaged();
    if (verdict.refusal != nullptr)
      return Refuse(verdict.refusal);
    return true;
  }

  // The start of a line whose end has not come: longer than any line, it is damage,
  // found without reading on.
  bool Unended(std::size_t length) {
    if (length <= kLongestJournalLine)
      return true;
    ++line_;
    return Damaged();
  }

  // The bytes ended. A last line without its end was cut by a kill; what came before it
  // still counts. A journal without its first line is one whose Apply lost it (an
  // empty file), or no journal.
  JournalReading End(bool empty) {
    JournalReading reading;
    if (!problem_.empty()) {
      reading.problem = std::move(problem_);
    } else if (line_ == 0) {
      if (!empty)
        reading.problem = Where() + " is damaged at line 1";
    } else {
      reading.record = std::move(record_);
    }
    return reading;
  }

 private:
  bool Damaged() { return Refuse(nullptr); }
  bool Refuse(const char* why) {
    problem_ = Where() + (why == nullptr ? " is damaged at line " : " is refused at line ") +
               std::to_string(line_);
    if (why != nullptr)
      problem_ += std::string(": ") + why;
    record_.reset();
    return false;
  }
  std::string Where() const {
    const std::string when =
        record_ && record_->begun != 0 ? ApplyTimeText(record_->begun) : std::string(name_);
    return "the journal of " + when;
  }

  std::string_view name_;
  std::optional<ApplyRecord> record_;
  JournalFolders folders_;
  std::size_t line_ = 0;  // lines taken so far
  std::string problem_;
};

// The time a journal's name gives ("apply-20261218T102030..."), as the status bar
// writes times; the name itself when it gives none.
std::string NameForProblems(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  std::tm utc{};
  const char* stamp = name.c_str() + (name.starts_with(kJournalPrefix) ? kJournalPrefix.size() : 0);
  const char* end = ::strptime(stamp, "%Y%m%dT%H%M%S", &utc);
  if (end == nullptr)
    return name;
  return ApplyTimeText(::timegm(&utc));
}

// How a reading of a journal's lines ended.
enum class LinesRead : std::uint8_t { kEnded, kStopped, kLineTooLong, kReadFailed };

// Gives `take` each whole line of the journal open at `fd`, without its end, until it
// says to stop. A journal of a million renames is a hundred megabytes: it is read a
// piece at a time into one buffer, each piece taken while it is still in the
// processor's caches. The buffer holds more than the longest line, so a line that does
// not fit is damage, found without reading on. A last line without its end (cut by a
// kill) is not given. `empty`: nothing at all was read.
template <typename Take>
LinesRead ForEachLine(platform::FileReader& file, const Take& take, bool& empty) {
  std::vector<char> buffer(std::size_t{1} << 18);
  static_assert((std::size_t{1} << 18) > kLongestJournalLine);
  std::size_t filled = 0;  // bytes in the buffer; none of them ends a line
  empty = true;
  for (;;) {
    const long got = file.Read(buffer.data() + filled, buffer.size() - filled);
    if (got < 0)
      return LinesRead::kReadFailed;
    if (got == 0)
      return LinesRead::kEnded;
    empty = false;
    std::string_view rest(buffer.data(), filled + static_cast<std::size_t>(got));
    for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      if (!take(rest.substr(0, end)))
        return LinesRead::kStopped;
      rest.remove_prefix(end + 1);
    }
    if (rest.size() > kLongestJournalLine)
      return LinesRead::kLineTooLong;
    // The start of the next line goes to the front.
    std::memmove(buffer.data(), rest.data(), rest.size());
    filled = rest.size();
  }
}

}  // namespace

std::optional<std::string> UnescapeJournalField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  if (!AppendUnescaped(out, field))
    return std::nullopt;
  return out;
}

bool IsNameInFolder(std::string_view name) {
  return !name.empty() && name.size() <= kLongestPath && name != "." && name != ".." &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool IsPathInFolder(std::string_view name) {
  if (name.empty() || name.size() > kLongestPath)
    return false;
  for (;;) {
    const std::size_t slash = name.find('/');
    if (!IsNameInFolder(name.substr(0, slash)))
      return false;
    if (slash == std::string_view::npos)
      return true;
    name.remove_prefix(slash + 1);
  }
}

std::vector<std::string> JournalNames(const std::string& folder) {
  std::vector<std::string> names;
  platform::ForEachName(folder, [&names](std::string_view name) {
    if (name.starts_with(kJournalPrefix) && name.ends_with(kJournalSuffix))
      names.emplace_back(name);
  });
  std::sort(names.begin(), names.end(), std::greater<>());
  return names;
}

std::string ApplyTimeText(std::time_t time) {
  std::tm local{};
  char text[32] = {};
  if (localtime_r(&time, &local) != nullptr)
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

JournalReading ParseJournal(std::string_view bytes, std::string_view name) {
  JournalParser parser(name, bytes.size());
  const bool empty = bytes.empty();
  for (auto end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n')) {
    if (!parser.Line(bytes.substr(0, end)))
      return parser.End(empty);
    bytes.remove_prefix(end + 1);
  }
  parser.Unended(bytes.size());
  return parser.End(empty);
}

JournalReading ReadJournalFile(const std::string& path) {
  const std::string name = NameForProblems(path);
  platform::FileReader file = platform::FileReader::OpenOwnRegularFile(path);
  if (!file.isOpen()) {
    JournalReading reading;
    reading.notAJournal = true;
    reading.problem = "the journal of " + name + " cannot be read";
    return reading;
  }
  JournalParser parser(name, static_cast<std::size_t>(file.size()));
  bool empty = true;
  const LinesRead read = ForEachLine(
      file, [&parser](std::string_view line) { return parser.Line(line); }, empty);
  if (read == LinesRead::kReadFailed) {
    JournalReading reading;
    reading.problem = "the journal of " + name + " cannot be read";
    return reading;
  }
  if (read == LinesRead::kLineTooLong)
    parser.Unended(kLongestJournalLine + 1);
  JournalReading reading = parser.End(empty);
  if (reading.record) {
    reading.record->journalPath = path;
    // What was read: once the journal has grown (another run of the program took the
    // Apply back), it is read again.
    reading.record->journalSize = file.size();
  }
  return reading;
}

bool JournalDoneWith(platform::FileReader& file) {
  bool first = true;
  bool done = false;
  bool empty = true;
  const LinesRead read = ForEachLine(
      file,
      [&first, &done](std::string_view line) {
        if (first && line != kJournalHeader && line != kFirstJournalHeader)
          return false;
        first = false;
        done = line == "end" || line == "undone";
        return !done;
      },
      empty);
  return done || (read == LinesRead::kEnded && empty);
}

std::optional<ApplyRecord> ReadJournal(const std::string& path) {
  return ReadJournalFile(path).record;
}

std::optional<JournalReading> NewestJournal(const std::string& folder,
                                            const std::vector<std::string>& names) {
  // The newest that is a journal at all: a pipe or a link of that name is passed over.
  for (const std::string& name : names) {
    JournalReading reading = ReadJournalFile(folder + "/" + name);
    if (!reading.notAJournal)
      return reading;
  }
  return std::nullopt;
}

std::optional<JournalReading> NewestJournal(const std::string& folder) {
  return NewestJournal(folder, JournalNames(folder));
}

std::optional<ApplyRecord> LatestJournal(const std::string& folder) {
  std::optional<JournalReading> newest = NewestJournal(folder);
  if (!newest)
    return std::nullopt;
  return std::move(newest->record);
}

}  // namespace tamsor
