/*
 * Turns a text of new names into pairs of row and name, or into one refusal, and then sets those
 * names on the rows of the list. A list file's text loses its byte order mark and is read as plain
 * lines or as path and name; the editor's text is read as plain lines. Both readers share one line
 * walker, which stops at the first bad line, and both drop what they had gathered when the text is
 * refused. The names stay views into the text, so the text must outlive the result. Rows change
 * only after the whole text has been accepted.
 */
#include "transforms/names_from_text.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "core/workspace.h"
#include "platform/files.h"

namespace tamsor {
namespace {

constexpr std::size_t kNameMax = 255;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool Holds(std::string_view bytes, char c) {
  // The size is tested first because an empty view may hold a null pointer, which memchr must not
  // be given.
  return !bytes.empty() && std::memchr(bytes.data(), c, bytes.size()) != nullptr;
}

// Calls `take(number, line)` for each line of `text` in order, numbered from 1, with its
// line end left off, until `take` refuses one. The line count when none was refused.
template <typename Take>
std::size_t ForEachLine(std::string_view text, NameListRefusal& refusal, Take&& take) {
  std::size_t number = 0;
  std::size_t at = 0;
  // Ending at the text's size keeps a final line end from starting another line: "a\nb\n" is read
  // at 0 and at 2, then `at` is 4 and the count is 2. An empty text has no lines.
  while (at < text.size()) {
    ++number;
    const auto* newline =
        static_cast<const char*>(std::memchr(text.data() + at, '\n', text.size() - at));
    const std::size_t end = newline == nullptr ? text.size() : newline - text.data();
    std::string_view line = text.substr(at, end - at);
    // Only a carriage return right before a newline is part of the line end. One that closes a
    // last line without a newline stays in the line, where LineProblem refuses it.
    if (newline != nullptr && !line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    at = newline == nullptr ? text.size() : end + 1;
    refusal.problem = take(number, line);
    if (refusal) {
      refusal.line = number;
      return number;
    }
  }
  return number;
}

// What refuses a line whatever its form.
NameListProblem LineProblem(std::string_view line) {
  if (line.empty())
    return NameListProblem::kEmptyLine;
  if (Holds(line, '\0'))
    return NameListProblem::kNulInLine;
  if (Holds(line, '\r'))
    return NameListProblem::kCarriageReturn;
  return NameListProblem::kNone;
}

// What refuses a new name: a part longer than any file system takes.
NameListProblem NameProblem(std::string_view name) {
  // The position of the slash is the length of the part before it, so a slash at 255 still passes.
  // With 300 bytes and a slash at 100, 101 bytes are dropped and the remaining 199 cannot hold a
  // part that is too long, so the loop ends.
  while (name.size() > kNameMax) {
    const std::size_t slash = name.find('/');  // npos, when there is none, is past it too
    if (slash > kNameMax)
      return NameListProblem::kNameTooLong;
    name.remove_prefix(slash + 1);
  }
  return NameListProblem::kNone;
}

// The rows by their full paths, each path for its first row: one array of slots, open
// addressing, so that a million rows cost two arrays and no allocation per row.
class RowsByPath {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The slot count is a power of two, so that the mask can stand in for a modulo, and at least
  // twice the rows, so that an empty slot is left to end each probe. Ten rows get 32 slots and the
  // mask 31.
  RowsByPath(std::size_t rowCount, const RowPaths& pathOf) : pathOf_(pathOf) {
    std::size_t size = 16;
    while (size < rowCount * 2)
      size *= 2;
    mask_ = size - 1;
    slots_.assign(size, kEmpty);
    for (std::size_t row = 0; row < rowCount; ++row) {
      const std::string_view path = pathOf_(row);
      std::size_t at = Hash(path) & mask_;
      // A slot with the same path stops the probe as an empty one does, but it is not overwritten,
      // which keeps the first of several rows with one path.
      while (slots_[at] != kEmpty && pathOf_(slots_[at]) != path)
        at = (at + 1) & mask_;
      if (slots_[at] == kEmpty)
        slots_[at] = row;
    }
  }

  // The first row whose path is `path`; kNone when there is none.
  std::size_t Find(std::string_view path) const {
    // This follows the same probe order as the constructor. No slot is ever emptied again, so the
    // first empty one proves that the path is not in the table.
    for (std::size_t at = Hash(path) & mask_; slots_[at] != kEmpty; at = (at + 1) & mask_) {
      if (pathOf_(slots_[at]) == path)
        return slots_[at];
    }
    return kNone;
  }

 private:
  static constexpr std::size_t kEmpty = kNone;
  static std::size_t Hash(std::string_view path) { return std::hash<std::string_view>{}(path); }

  // Held by reference, and the slots keep row numbers only: the function must outlive the table,
  // and the paths it gives must not change meanwhile.
  const RowPaths& pathOf_;
  std::vector<std::size_t> slots_;
  std::size_t mask_ = 0;
};

std::string Number(std::size_t n) {
  return std::to_string(n);
}

}  // namespace

std::string NameListRefusalText(const NameListRefusal& refusal) {
  const std::string line = "line " + Number(refusal.line);
  switch (refusal.problem) {
    case NameListProblem::kNone:
      return {};
    case NameListProblem::kLineCount:
      return Number(refusal.lineCount) + (refusal.lineCount == 1 ? " line" : " lines") + " for " +
             Number(refusal.rowCount) + (refusal.rowCount == 1 ? " row" : " rows");
    case NameListProblem::kEmptyLine:
      return line + " is empty";
    case NameListProblem::kNulInLine:
      return line + " holds a NUL byte";
    case NameListProblem::kCarriageReturn:
      return line + " holds a carriage return that does not end it";
    case NameListProblem::kNameTooLong:
      return line + " gives a name longer than 255 bytes";
    case NameListProblem::kNoTab:
      return line + " has no tab after a path";
    case NameListProblem::kNoNameAfterTab:
      return line + " has no new name after its tab";
    case NameListProblem::kRowNamedTwice:
      return line + " names the row that line " + Number(refusal.earlierLine) + " names";
  }
  return {};
}

NamesFromText NamesFromLines(std::string_view text, std::size_t rowCount) {
  NamesFromText found;
  found.form = NameListForm::kLines;
  found.names.reserve(rowCount);
  const std::size_t lines = ForEachLine(
      text, found.refusal, [&found, rowCount](std::size_t number, std::string_view line) {
        NameListProblem problem = LineProblem(line);
        if (problem == NameListProblem::kNone)
          problem = NameProblem(line);
        // Lines past the rows are refused for their count; they are checked, not kept.
        if (problem == NameListProblem::kNone && number <= rowCount)
          found.names.push_back({number - 1, line});
        return problem;
      });
  // The count is compared only when no line was refused, since otherwise `lines` is just where the
  // walk stopped. Five good lines for three rows keep three names until here, then are refused as
  // "5 lines for 3 rows".
  if (!found.refusal && lines != rowCount) {
    found.refusal.problem = NameListProblem::kLineCount;
    found.refusal.lineCount = lines;
    found.refusal.rowCount = rowCount;
  }
  if (found.refusal)
    found.names.clear();
  return found;
}

NamesFromText NamesByPath(std::string_view text, std::size_t rowCount, const RowPaths& pathOf) {
  NamesFromText found;
  found.form = NameListForm::kPathAndName;
  const RowsByPath rowOf(rowCount, pathOf);
  // The line that named each row, from 1; 0 for none yet.
  std::vector<std::size_t> lineOfRow(rowCount, 0);

  ForEachLine(text, found.refusal, [&](std::size_t number, std::string_view line) {
    if (const NameListProblem problem = LineProblem(line); problem != NameListProblem::kNone)
      return problem;
    const std::size_t firstTab = line.find('\t');
    if (firstTab == std::string_view::npos)
      return NameListProblem::kNoTab;
    // The longest path up to a tab that names a row.
    std::size_t tab = line.rfind('\t');
    std::size_t row = RowsByPath::kNone;
    // Tries the longest path first: for "a<TAB>b<TAB>c" it looks up "a<TAB>b", then "a". Past the
    // break, `tab` lies beyond `firstTab`, so `tab - 1` cannot wrap and the next search finds a
    // tab.
    for (;;) {
      row = rowOf.Find(line.substr(0, tab));
      if (row != RowsByPath::kNone || tab == firstTab)
        break;
      tab = line.rfind('\t', tab - 1);
    }
    // A line for no row is no refusal, and what follows its path is not checked. The path noted
    // for it ends at the first tab.
    if (row == RowsByPath::kNone) {
      if (found.unmatched.size() < kUnmatchedLinesKept)
        found.unmatched.push_back({number, line.substr(0, firstTab)});
      ++found.unmatchedCount;
      return NameListProblem::kNone;
    }
    const std::string_view name = line.substr(tab + 1);
    if (name.empty())
      return NameListProblem::kNoNameAfterTab;
    if (const NameListProblem problem = NameProblem(name); problem != NameListProblem::kNone)
      return problem;
    // Line numbers start at 1, so 0 can mean that no line has named this row yet.
    std::size_t& earlier = lineOfRow[row];
    if (earlier != 0) {
      // Set here because ForEachLine fills in only the problem and the line.
      found.refusal.earlierLine = earlier;
      return NameListProblem::kRowNamedTwice;
    }
    earlier = number;
    found.names.push_back({row, name});
    return NameListProblem::kNone;
  });
  // Lines before the bad one have already left names and unmatched entries, so these are cleared
  // to keep a refused text from giving any.
  if (found.refusal) {
    found.names.clear();
    found.unmatched.clear();
    found.unmatchedCount = 0;
  }
  return found;
}

NameListForm NameListFormOf(std::string_view text) {
  // Without a newline, `find` gives npos and the whole text is the first line.
  const std::string_view firstLine = text.substr(0, text.find('\n'));
  return Holds(firstLine, '\t') ? NameListForm::kPathAndName : NameListForm::kLines;
}

NamesFromText NamesFromList(std::string_view text, std::size_t rowCount, const RowPaths& pathOf) {
  // The mark goes before the form is chosen and the lines are read; otherwise its three bytes
  // would count as part of the first path or name.
  if (text.starts_with(kByteOrderMark))
    text.remove_prefix(kByteOrderMark.size());
  return NameListFormOf(text) == NameListForm::kPathAndName ? NamesByPath(text, rowCount, pathOf)
                                                            : NamesFromLines(text, rowCount);
}

NameListFile ReadNameListFile(const std::string& path, std::uint64_t maxBytes) {
  NameListFile file;
  platform::FileReader reader = platform::FileReader::OpenOwnRegularFile(path);
  if (!reader.isOpen()) {
    file.problem = NameListFileProblem::kNotOwnRegularFile;
    return file;
  }
  if (reader.size() > maxBytes) {
    file.problem = NameListFileProblem::kTooLarge;
    return file;
  }
  // As large as the file says it is, and one byte more to find that it grew.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  file.text.resize(static_cast<std::size_t>(reader.size()) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == file.text.size()) {
      if (filled > maxBytes) {
        file.text.clear();
        file.problem = NameListFileProblem::kTooLarge;
        return file;
      }
      // `filled` is at most `maxBytes` here, so the buffer grows by at least one byte and the next
      // read has room. The cap of one byte past the limit is enough to show that the file is too
      // large.
      file.text.resize(std::min<std::uint64_t>(filled + kPiece, maxBytes + 1));
    }
    const long got = reader.Read(file.text.data() + filled, file.text.size() - filled);
    if (got < 0) {
      file.text.clear();
      file.problem = NameListFileProblem::kReadFailed;
      return file;
    }
    // A read may give fewer bytes than asked for, so only a read of none ends the file.
    if (got == 0)
      break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > maxBytes) {
    file.text.clear();
    file.problem = NameListFileProblem::kTooLarge;
    return file;
  }
  // Cuts off the unused room, whose zero bytes would otherwise be read as part of the last line.
  file.text.resize(filled);
  return file;
}

std::string NameListFileProblemText(NameListFileProblem problem) {
  switch (problem) {
    case NameListFileProblem::kNone:
      return {};
    case NameListFileProblem::kNotOwnRegularFile:
      return "not a regular file of your own";
    case NameListFileProblem::kTooLarge:
      return "larger than " + Number(kNameListMaxBytes >> 20) + " MiB";
    case NameListFileProblem::kReadFailed:
      return "the file could not be read";
  }
  return {};
}

void PreviewNamesFromText(Workspace& workspace, const OperationWorker& /*worker*/) {
  const NameListInput& input = workspace.nameList->NameListNow();
  FileList& rows = workspace.fileList;
  const bool fromFile = input.origin == NameListOrigin::kFile;
  const std::string what = fromFile ? "Import New Names" : "Edit New Names";
  const NamesFromText found =
      fromFile ? NamesFromList(input.text, rows.size(),
                               [&rows](std::size_t row) { return rows[row].path(); })
               : NamesFromLines(input.text, rows.size());
  // Returns before any row or the progress bar is touched.
  if (found.refusal) {
    workspace.host.SetStatusText(what + " - nothing changed: " + NameListRefusalText(found.refusal),
                                 false);
    return;
  }
  // Progress counts the names found, not the rows, because the path form may name only some of
  // them.
  workspace.host.ResetProgress(found.names.size());
  for (const NameForRow& named : found.names) {
    const FileList::Row row = rows[named.row];
    if (named.name == row.title()) {
      row.ResetNewName();
      row.SetStatus(RowStatus::kNone);
    } else {
      row.SetNewName(named.name);
      row.SetStatus(RowStatus::kReady);
    }
    workspace.host.StepProgress();
  }
  std::string status = what;
  // Only the path form counts such lines; three of them give "Import New Names - 3 lines name no
  // row".
  if (found.unmatchedCount > 0) {
    status += " - " + Number(found.unmatchedCount) +
              (found.unmatchedCount == 1 ? " line names" : " lines name") + " no row";
  }
  workspace.host.SetStatusText(status, false);
  workspace.host.RepaintList();
}

}  // namespace tamsor
