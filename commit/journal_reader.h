#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/apply_record.h"
#include "platform/files.h"

namespace tamsor {

// Reading a journal back. A journal is a file anyone with the user's rights could have
// written, so it is taken only as the Apply writes it: a regular file of the user, each
// line one of the journal's records and no longer than any the Apply writes, every name
// one that stays in its step's folder. Anything else refuses the whole journal, and
// Undo renames nothing from it.

// No line the Apply writes is longer: a step of the first version names its folder and
// its two names (each at most a path's 4,095 bytes, every byte escaped at worst into
// three) beside its numbers.
inline constexpr std::size_t kLongestJournalLine = 3 * 3 * 4096 + 256;

// What reading a journal gave: its record, or why there is none.
struct JournalReading {
  std::optional<ApplyRecord> record;
  // Empty with a record, and for an empty journal (whose Apply lost it); otherwise what
  // is wrong and where, for the status bar: "the journal of <time> is damaged at line
  // <n>", or "... is refused at line <n>: <reason>".
  std::string problem;
  // The file is not a journal to read at all (not a regular file of the user).
  bool notAJournal = false;
};

// The journal's whole bytes. `name` stands for the journal in a problem when the bytes
// do not say when its Apply began.
JournalReading ParseJournal(std::string_view bytes, std::string_view name);
// Reads the journal at `path`, a piece at a time, without waiting on anything but a
// regular file (a named pipe or a device there is not opened for reading).
JournalReading ReadJournalFile(const std::string& path);
// The record only.
std::optional<ApplyRecord> ReadJournal(const std::string& path);

// The names of the journals in `folder`, newest first.
std::vector<std::string> JournalNames(const std::string& folder);

// Whether the journal open in `file` is done with: its Apply ended ("end"), or a
// roll-back took it back ("undone"), or it is empty (its Apply lost it). A file that
// does not begin as a journal, or has a line longer than any a journal has, is not
// known to be done with.
bool JournalDoneWith(platform::FileReader& file);

// The newest journal among `names` (as JournalNames gives them) in `folder`: the
// reading of the newest that is a regular file of the user, whatever it holds; nothing
// when there is none.
std::optional<JournalReading> NewestJournal(const std::string& folder,
                                            const std::vector<std::string>& names);
std::optional<JournalReading> NewestJournal(const std::string& folder);
// The record of the newest journal in `folder`, if it has one.
std::optional<ApplyRecord> LatestJournal(const std::string& folder);

// Names of the forms the Apply writes in a step: its old name is a name in the step's
// folder, its new name (and a name it claims) a name there or in a subfolder of it. No
// leading '/', no empty, "." or ".." component, no NUL, at most a path's length.
bool IsNameInFolder(std::string_view name);
bool IsPathInFolder(std::string_view name);

// "2026-12-18 10:20", local time, as the status bar and the questions name an Apply.
std::string ApplyTimeText(std::time_t time);

}  // namespace tamsor
