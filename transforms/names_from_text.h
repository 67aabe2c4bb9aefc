#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/operation_runner.h"

namespace tamsor {

// New names given as text: the lines of the editor of new names ("새 이름 일괄 편집"),
// or of a list file ("목록에서 새 이름 가져오기"). Texts are bytes, exactly as given:
// nothing is trimmed, decoded or normalised.
//
// A line ends at "\n" or at "\r\n"; one line end after the last line ends that line, it
// starts no empty one after it. A line is refused (and with it the whole text: nothing
// is taken from a text with one bad line) when it is empty, holds a NUL byte, holds a
// carriage return that is not part of its line end (a text with old Mac line ends, or a
// name that no line can hold), or gives a name longer than 255 bytes. A "/" in a name
// is taken, as the manual renaming takes it: it moves the item into that subfolder, and
// the clash marks say when the subfolder does not exist; each part of such a name
// between its "/" is held to the 255 bytes, as no file system takes a longer one.
// Where several lines are bad, the first is named.

// Why a text of new names is refused.
enum class NameListProblem : std::uint8_t {
  kNone,
  kLineCount,       // the text has another number of lines than the list has rows
  kEmptyLine,       // a line holds nothing
  kNulInLine,       // a line holds a NUL byte
  kCarriageReturn,  // a line holds a carriage return that does not end it
  kNameTooLong,     // the name, or a part of it between "/", is longer than 255 bytes
  kNoTab,           // the path form: a line without the tab after its path
  kNoNameAfterTab,  // the path form: nothing after the tab
  kRowNamedTwice,   // the path form: an earlier line names the same row
};

struct NameListRefusal {
  NameListProblem problem = NameListProblem::kNone;
  std::size_t line = 0;         // the line refused, from 1; 0 for kLineCount
  std::size_t lineCount = 0;    // kLineCount: the lines of the text
  std::size_t rowCount = 0;     // kLineCount: the rows of the list
  std::size_t earlierLine = 0;  // kRowNamedTwice: the line that named the row first

  explicit operator bool() const { return problem != NameListProblem::kNone; }
};

// The refusal in English, as the status line says it: "line 3 is empty".
std::string NameListRefusalText(const NameListRefusal& refusal);

// How a text names the rows. kLines: one new name a line, line i for the i-th row of the
// list. kPathAndName: "old path<TAB>new name" lines, each for the row whose full path is
// that path, byte for byte; rows that no line names keep their new names.
enum class NameListForm : std::uint8_t { kLines, kPathAndName };

// A new name for a row, as a view into the text it was read from.
struct NameForRow {
  std::size_t row;
  std::string_view name;
};

// A line of the path form whose path names no row: its number (from 1) and its path, as
// a view into the text. The first of them are kept, however many there are; the others
// are only counted, so that a list of a million strangers costs no more than a few.
inline constexpr std::size_t kUnmatchedLinesKept = 100;
struct UnmatchedLine {
  std::size_t line;
  std::string_view path;
};

// What a text gives the rows: the names, or the refusal and no names.
struct NamesFromText {
  NameListForm form = NameListForm::kLines;
  NameListRefusal refusal;
  // kLines: one for each row, in row order. kPathAndName: one for each line that names a
  // row, in line order.
  std::vector<NameForRow> names;
  // kPathAndName only: the first kUnmatchedLinesKept lines that name no row, in line
  // order, and how many there are in all.
  std::vector<UnmatchedLine> unmatched;
  std::size_t unmatchedCount = 0;
};

// The full path of row `row` of the list, as the path form matches it.
using RowPaths = std::function<std::string_view(std::size_t row)>;

// The lines form: the text must have exactly `rowCount` lines.
NamesFromText NamesFromLines(std::string_view text, std::size_t rowCount);

// The path form. A line's path ends at a tab: at the first tab when no longer path up
// to another of its tabs names a row, so that a name and a path may both hold tabs. A
// line whose path names no row is left out and counted in `unmatched`; only the lines
// that name a row must give a name. Where two rows have one path, the first is named.
NamesFromText NamesByPath(std::string_view text, std::size_t rowCount, const RowPaths& pathOf);

// The form of a list file: kPathAndName when its first line holds a tab (every line must
// then hold one), kLines otherwise.
NameListForm NameListFormOf(std::string_view text);

// A list file's text as its form says, after a UTF-8 byte order mark at its start, which
// some editors write, is left out.
NamesFromText NamesFromList(std::string_view text, std::size_t rowCount, const RowPaths& pathOf);

// How large a list file may be: a list of a million rows' full paths and new names takes
// a fraction of it.
inline constexpr std::uint64_t kNameListMaxBytes = std::uint64_t{256} << 20;

enum class NameListFileProblem : std::uint8_t {
  kNone,
  kNotOwnRegularFile,  // not a regular file of the user's own, a link, or not to be opened
  kTooLarge,           // larger than the most a list may be
  kReadFailed,         // the system failed a read
};

struct NameListFile {
  std::string text;
  NameListFileProblem problem = NameListFileProblem::kNone;
};

// A list file's bytes. Only a regular file of the user's own is read, not through a link
// (platform::FileReader), so that a named pipe or a device under the name cannot stall the
// reader; a read from a slow or stalled disk still can, so the window reads on a thread
// of its own. A file larger than `maxBytes` is refused before anything is read, and one
// that grows past it while it is read too.
NameListFile ReadNameListFile(const std::string& path, std::uint64_t maxBytes = kNameListMaxBytes);

// The problem in English: "not a regular file of your own".
std::string NameListFileProblemText(NameListFileProblem problem);

// The operation: the names that the workspace's name list gives, read in the form its
// origin says, become the rows' new names. A row whose new name is then its title has
// nothing pending, any other is "Ready"; rows that the path form does not name keep what
// they had. A text that is refused changes no row, and the status line says why.
void PreviewNamesFromText(Workspace& workspace, const OperationWorker& worker);

}  // namespace tamsor
