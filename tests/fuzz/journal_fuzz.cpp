// A journal's bytes, as anyone able to write in the journal folder could leave them:
// reading them never crashes, and a record read from them never holds a step that
// would take an item out of its folder, checked here against the rules written plainly.
#include <cstdlib>
#include <string>
#include <string_view>

#include "commit/journal_reader.h"

namespace {

// A name in its folder: not empty, no '/', no NUL, not "." or "..", at most 4,095 bytes.
bool PlainName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 4095)
    return false;
  for (const char c : name) {
    if (c == '/' || c == '\0')
      return false;
  }
  return true;
}

// A name there or in a subfolder: names joined by single '/', nothing before the first.
bool NameBelow(std::string_view name) {
  if (name.size() > 4095)
    return false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      if (!PlainName(name.substr(start, i - start)))
        return false;
      start = i + 1;
    }
  }
  return true;
}

void Check(bool holds) {
  if (!holds)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tamsor::JournalReading reading = tamsor::ParseJournal(bytes, "fuzz");
  if (!reading.record) {
    // Refused with a reason, unless there was nothing at all.
    Check(reading.problem.starts_with("the journal of ") || (size == 0 && reading.problem.empty()));
    return 0;
  }
  Check(reading.problem.empty());
  const tamsor::ApplyRecord& record = *reading.record;
  for (const tamsor::RecordedStep& step : record.steps) {
    Check(step.folder < record.folders.size());
    const std::string& folder = record.FolderPath(step);
    Check(folder.empty() || folder.back() == '/');
    Check(folder.find('\0') == std::string::npos);
    Check(PlainName(record.From(step)));
    Check(NameBelow(record.To(step)));
  }
  for (const auto& [index, names] : record.claims) {
    Check(index < record.steps.size());
    for (const std::string& name : names)
      Check(NameBelow(name));
  }
  return 0;
}
