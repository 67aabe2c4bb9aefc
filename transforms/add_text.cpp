#include "transforms/add_text.h"

#include <cstdio>
#include <ctime>

#include "core/workspace.h"
#include "transforms/item_date.h"

namespace tamsor {
namespace {

// Head, tail and date build on the current new name, so they stack with every
// other preview. A row that ends up with its own title has nothing pending. The text
// goes in in one buffer for every row, which keeps its storage from row to row: a
// million rows then cost no allocation but the list's own. The loop walks the list, or
// what a preview would make of it.
template <typename Rows, typename AddTo>
void AddTextRows(Rows& rows, std::string_view text, AddTo addTo) {
  std::string name;
  for (const auto row : rows) {
    name.assign(row.newName());
    addTo(name, text);
    row.SetNewName(name);
    row.SetStatus(name == row.title() ? RowStatus::kNone : RowStatus::kReady);
  }
}

template <typename AddTo>
void PreviewAddText(Workspace& workspace, AddTo addTo) {
  const std::string text = workspace.addedText->AddedTextNow();
  RowsInScope rows = workspace.ScopedRows();
  AddTextRows(rows, text, addTo);
  workspace.host.RepaintList();
}

// The tail's text before the extension, as the code page splits names.
auto TailIn(CodePage codePage) {
  return [codePage](std::string& name, std::string_view text) { AddTail(name, text, codePage); };
}

}  // namespace

void AddHead(std::string& name, std::string_view text) {
  name.insert(0, text);
}

void AddTail(std::string& name, std::string_view text, CodePage codePage, PathRules rules) {
  // The split is made on the name before the text goes in, so dots in the text never
  // move the insertion point. A name without a folder part is its name and extension,
  // so under the Linux rules the text goes in where the extension begins; anything
  // else is rebuilt from the name and extension alone.
  if (rules == PathRules::kPosix) {
    const PathPartViews parts = SplitPathViews(name, rules, codePage);
    if (parts.drive.empty() && parts.directory.empty()) {
      name.insert(parts.name.size(), text);
      return;
    }
  }
  const PathParts parts = SplitPath(name, rules, codePage);
  name.reserve(parts.name.size() + text.size() + parts.extension.size());
  name.assign(parts.name).append(text).append(parts.extension);
}

std::string DateText(int year, int month, int day) {
  // Large enough for any int year, so nothing is ever cut.
  char buffer[48];
  const int length = std::snprintf(buffer, sizeof buffer, "_%d-%02d-%02d", year, month, day);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

std::string TodayDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
    return {};
  return DateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void PreviewAddHead(Workspace& workspace, const OperationWorker& /*worker*/) {
  PreviewAddText(workspace, &AddHead);
}

void PreviewAddTail(Workspace& workspace, const OperationWorker& /*worker*/) {
  PreviewAddText(workspace, TailIn(workspace.codePage));
}

// Today's date is the same as the tail; only the text the dialog proposes differs. A
// date of each item's own is read from the items, with the dialog's text as its format.
void PreviewAddDate(Workspace& workspace, const OperationWorker& worker) {
  const DateSource source = workspace.addedText->DateSourceNow();
  if (source == DateSource::kToday)
    PreviewAddTail(workspace, worker);
  else
    PreviewAddItemDates(workspace, worker, source);
}

void TentativeAddHead(const TentativeRows::Part& rows, std::string_view text) {
  AddTextRows(rows, text, &AddHead);
}

void TentativeAddTail(const TentativeRows::Part& rows, std::string_view text, CodePage codePage) {
  AddTextRows(rows, text, TailIn(codePage));
}

}  // namespace tamsor
