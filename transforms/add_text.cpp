#include "transforms/add_text.h"

#include "core/operations.h"
#include "core/split_path.h"

namespace tamsor {
namespace {

template <typename Build>
void PreviewAddText(Workspace& workspace, Build build) {
  const std::string text = workspace.inputs.AddedText();
  for (FileEntry& row : workspace.fileList) {
    row.newName = build(row.newName, text);
    row.status = row.newName == row.title ? kStatusNone : kStatusReady;
  }
  workspace.host.RepaintList();
  workspace.CurrentOperation = 0;
}

}  // namespace

std::string NameWithHead(std::string_view name, std::string_view text) {
  std::string result;
  result.reserve(text.size() + name.size());
  result.append(text).append(name);
  return result;
}

std::string NameWithTail(std::string_view name, std::string_view text, CodePage codePage) {
  const PathParts parts = SplitPath(name, PathRules::kPosix, codePage);
  std::string result;
  result.reserve(parts.name.size() + text.size() + parts.extension.size());
  result.append(parts.name).append(text).append(parts.extension);
  return result;
}

void PreviewAddHead(Workspace& workspace, const TAddFile& /*worker*/) {
  PreviewAddText(workspace, [](const std::string& name, const std::string& text) {
    return NameWithHead(name, text);
  });
}

void PreviewAddTail(Workspace& workspace, const TAddFile& /*worker*/) {
  PreviewAddText(workspace, [&workspace](const std::string& name, const std::string& text) {
    return NameWithTail(name, text, workspace.codePage);
  });
}

// The same as the tail; the dialog proposes today's date as the text.
void PreviewAddDate(Workspace& workspace, const TAddFile& worker) {
  PreviewAddTail(workspace, worker);
}

}  // namespace tamsor
