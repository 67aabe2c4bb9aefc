#include "transforms/replace.h"

#include "core/operations.h"

namespace tamsor {

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                       bool ignoreCase, CodePage codePage) {
  if (find.empty() || text.empty())
    return std::string(text);
  std::string upperText;
  std::string upperFind;
  std::string_view haystack = text;
  std::string_view needle = find;
  if (ignoreCase) {
    upperText = AsciiUpper(text);
    upperFind = AsciiUpper(find);
    haystack = upperText;
    needle = upperFind;
  }
  std::string result;
  std::size_t copied = 0;    // bytes of `text` already dealt with
  std::size_t boundary = 0;  // a character boundary at or before every candidate
  for (std::size_t hit = haystack.find(needle); hit != std::string_view::npos;
       hit = haystack.find(needle, hit)) {
    while (boundary < hit)
      boundary += CharLength(haystack, boundary, codePage);
    if (boundary != hit) {
      hit = boundary;  // began on the second byte of a character: try the next one
      continue;
    }
    result.append(text.substr(copied, hit - copied)).append(replacement);
    copied = boundary = hit += needle.size();
  }
  if (copied == 0)
    return std::string(text);
  result.append(text.substr(copied));
  return result;
}

void PreviewReplace(Workspace& workspace, const TAddFile& /*worker*/) {
  const ReplaceInputs inputs = workspace.inputs.ReplaceDialogInputs();
  FileList& rows = workspace.fileList;
  workspace.host.ResetProgress(rows.size());
  for (FileEntry& row : rows) {
    row.newName = ReplaceAll(row.newName, inputs.find, inputs.replacement, !inputs.matchCase,
                             workspace.codePage);
    row.status = row.newName == row.title ? kStatusNone : kStatusReady;
    workspace.host.StepProgress();
  }
  workspace.host.RepaintList();
  workspace.CurrentOperation = 0;
}

}  // namespace tamsor
