#include "transforms/numbering.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/workspace.h"
#include "transforms/add_text.h"

namespace tamsor {
namespace {

// Digits of the number, without its sign.
int DigitCount(std::int64_t number) {
  char text[24];
  const char* end = std::to_chars(text, text + sizeof text, number).ptr;
  return static_cast<int>(end - text) - (number < 0 ? 1 : 0);
}

// Calls `body` with the test of which rows take a number: every row, or every row but
// the folders.
template <typename Body>
void WithNumberedRows(const NumberingOptions& options, Body body) {
  if (options.skipFolders) {
    body([](const auto row) { return !row.isFolder(); });
  } else {
    body([](const auto /*row*/) { return true; });
  }
}

template <typename Rows, typename Numbered>
std::size_t CountNumbered(Rows& rows, Numbered numbered) {
  return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), numbered));
}

// Numbers every row that `numbered` lets through, in list order, from the `first`-th
// number of a run written `width` digits wide. The loop walks the list, or what a
// preview would make of it.
template <typename Rows, typename Numbered>
void NumberRows(Rows& rows, const NumberingOptions& options, CodePage codePage, Numbered numbered,
                std::size_t first, int width) {
  std::size_t index = first;
  std::string name;
  for (const auto row : rows) {
    if (!numbered(row))
      continue;
    name.assign(row.newName());
    AddNumber(name, NumberAt(options, index++), width, options, codePage);
    row.SetNewName(name);
    row.SetStatus(RowStatus::kReady);
  }
}

}  // namespace

std::int64_t NumberAt(const NumberingOptions& options, std::size_t index) {
  using Limits = std::numeric_limits<std::int64_t>;
  std::int64_t offset = 0;
  std::int64_t number = 0;
  if (index > static_cast<std::size_t>(Limits::max()) ||
      __builtin_mul_overflow(options.step, static_cast<std::int64_t>(index), &offset) ||
      __builtin_add_overflow(options.start, offset, &number)) {
    return options.step < 0 ? Limits::min() : Limits::max();
  }
  return number;
}

int NumberWidth(const NumberingOptions& options, std::size_t count) {
  // No name holds more than 255 bytes, so no number needs to be wider.
  constexpr int kWidest = 255;
  if (options.digits != NumberingOptions::kAutoDigits)
    return std::clamp(options.digits, 0, kWidest);
  if (count == 0)
    return 0;
  // The numbers rise or fall steadily, so the widest is the first or the last.
  return std::max(DigitCount(NumberAt(options, 0)), DigitCount(NumberAt(options, count - 1)));
}

std::string NumberText(std::int64_t number, int width) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  const char* first = digits + (number < 0 ? 1 : 0);
  const auto length = static_cast<int>(end - first);
  std::string text;
  text.reserve(static_cast<std::size_t>(std::max(width, length)) + 1);
  if (number < 0)
    text += '-';
  if (width > length)
    text.append(static_cast<std::size_t>(width - length), '0');
  text.append(first, end);
  return text;
}

void AddNumber(std::string& name, std::int64_t number, int width, const NumberingOptions& options,
               CodePage codePage) {
  // Short numbers and separators stay in the string's own room, and the name keeps its
  // storage when the longer name fits: a million rows cost no allocation.
  std::string text = NumberText(number, width);
  if (options.position == NumberPosition::kFront) {
    text += options.separator;
    AddHead(name, text);
  } else {
    text.insert(0, options.separator);
    AddTail(name, text, codePage);
  }
}

std::string NumberedName(std::string name, std::size_t index, std::size_t count,
                         const NumberingOptions& options, CodePage codePage) {
  AddNumber(name, NumberAt(options, index), NumberWidth(options, count), options, codePage);
  return name;
}

void PreviewNumbering(Workspace& workspace, const OperationWorker& /*worker*/) {
  const NumberingOptions& options = workspace.numbering;
  RowsInScope rows = workspace.ScopedRows();
  WithNumberedRows(options, [&](auto numbered) {
    const std::size_t count = CountNumbered(rows, numbered);
    NumberRows(rows, options, workspace.codePage, numbered, 0, NumberWidth(options, count));
  });
  workspace.host.RepaintList();
}

std::size_t TentativeNumberedRows(const TentativeRows::Part& rows,
                                  const NumberingOptions& options) {
  std::size_t count = 0;
  WithNumberedRows(options, [&](auto numbered) { count = CountNumbered(rows, numbered); });
  return count;
}

void TentativeNumbering(const TentativeRows::Part& rows, const NumberingOptions& options,
                        CodePage codePage, std::size_t first, std::size_t count) {
  WithNumberedRows(options, [&](auto numbered) {
    NumberRows(rows, options, codePage, numbered, first, NumberWidth(options, count));
  });
}

}  // namespace tamsor
