#include "transforms/add_text.h"

#include <cstdio>
#include <ctime>

#include "core/operations.h"

namespace tamsor {
namespace {

// Head, tail and date build on the current new name, so they stack with every
// other preview. A row that ends up with its own title has nothing pending. The text
// goes into the row's own string, which keeps its storage when the longer name
// fits: a million rows then cost no allocation at all.
template <typename AddTo>
void PreviewAddText(Workspace& workspace, AddTo addTo) {
  const std::string text = workspace.inputs.AddedText();
  for (FileEntry& row : workspace.fileList) {
    addTo(row.newName, text);
    row.status = row.newName == row.title ? kStatusNone : kStatusReady;
  }
  workspace.host.RepaintList();
  workspace.CurrentOperation = 0;
}

// NameWithTail in place. A name without a folder part is its name and extension,
// so the text goes in where the extension begins; anything else is rebuilt.
void AddTail(std::string& name, std::string_view text, CodePage codePage) {
  const PathPartViews parts = SplitPathViews(name, PathRules::kPosix, codePage);
  if (parts.drive.empty() && parts.directory.empty()) {
    name.insert(parts.name.size(), text);
  } else {
    name = NameWithTail(name, text, codePage);
  }
}

}  // namespace

std::string NameWithHead(std::string_view name, std::string_view text) {
  std::string result;
  result.reserve(text.size() + name.size());
  result.append(text).append(name);
  return result;
}

std::string NameWithTail(std::string_view name, std::string_view text, CodePage codePage,
                         PathRules rules) {
  // The split is made on the name before the text goes in, so dots in the text
  // never move the insertion point.
  const PathParts parts = SplitPath(name, rules, codePage);
  std::string result;
  result.reserve(parts.name.size() + text.size() + parts.extension.size());
  result.append(parts.name).append(text).append(parts.extension);
  return result;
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

void PreviewAddHead(Workspace& workspace, const TAddFile& /*worker*/) {
  PreviewAddText(workspace,
                 [](std::string& name, const std::string& text) { name.insert(0, text); });
}

void PreviewAddTail(Workspace& workspace, const TAddFile& /*worker*/) {
  PreviewAddText(workspace, [&workspace](std::string& name, const std::string& text) {
    AddTail(name, text, workspace.codePage);
  });
}

// The same as the tail; only the text the dialog proposes differs.
void PreviewAddDate(Workspace& workspace, const TAddFile& worker) {
  PreviewAddTail(workspace, worker);
}

}  // namespace tamsor
