#include "transforms/replace.h"

#include "core/workspace.h"
#include "platform/ascii.h"
#include "transforms/name_part.h"

namespace tamsor {

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    c = platform::UpperAscii(c);
  return upper;
}

namespace {

// The first place at or after `from` where `needle` stands in `text`; with
// `ignoreCase`, ASCII letters match either case. Compares in place: a preview calls
// this for every row, and upper-cased copies would cost two allocations per name.
std::size_t Find(std::string_view text, std::string_view needle, std::size_t from,
                 bool ignoreCase) {
  if (!ignoreCase)
    return text.find(needle, from);
  if (needle.size() > text.size())
    return std::string_view::npos;
  const std::size_t last = text.size() - needle.size();
  const char first = platform::UpperAscii(needle[0]);
  for (std::size_t at = from; at <= last; ++at) {
    if (platform::UpperAscii(text[at]) != first)
      continue;
    std::size_t k = 1;
    while (k < needle.size() &&
           platform::UpperAscii(text[at + k]) == platform::UpperAscii(needle[k]))
      ++k;
    if (k == needle.size())
      return at;
  }
  return std::string_view::npos;
}

}  // namespace

bool ReplaceAllInto(std::string_view text, std::string_view find, std::string_view replacement,
                    bool ignoreCase, CodePage codePage, std::string& out) {
  if (find.empty() || text.empty())
    return false;
  bool matched = false;
  std::size_t copied = 0;    // bytes of `text` already dealt with
  std::size_t boundary = 0;  // a character boundary at or before every candidate
  // Upper-casing touches only ASCII bytes, which are whole characters in every code
  // page, so the boundaries of `text` are those of its upper-cased form.
  for (std::size_t hit = Find(text, find, 0, ignoreCase); hit != std::string_view::npos;
       hit = Find(text, find, hit, ignoreCase)) {
    while (boundary < hit)
      boundary += CharLength(text, boundary, codePage);
    if (boundary != hit) {
      hit = boundary;  // began on the second byte of a character: try the next one
      continue;
    }
    if (!matched) {
      out.clear();
      matched = true;
    }
    out.append(text.substr(copied, hit - copied)).append(replacement);
    copied = boundary = hit += find.size();
  }
  if (!matched)
    return false;
  out.append(text.substr(copied));
  return true;
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                       bool ignoreCase, CodePage codePage) {
  std::string result;
  if (!ReplaceAllInto(text, find, replacement, ignoreCase, codePage, result))
    return std::string(text);
  return result;
}

namespace {

// The loop of the plain replace, over the list or over what a preview would make of it.
template <typename Rows, typename Step>
void ReplaceRows(Rows& rows, const ReplaceInputs& inputs, CodePage codePage, Step step) {
  // Buffers for every row: a changed name is copied into the list.
  std::string rebuilt;
  std::string part;
  const auto replace = [&](std::string_view text, std::string& out) {
    return ReplaceAllInto(text, inputs.find, inputs.replacement, !inputs.matchCase, codePage, out);
  };
  for (const auto row : rows) {
    if (ReplaceInScope(row.newName(), inputs.scope, codePage, part, rebuilt, replace))
      row.SetNewName(rebuilt);
    row.SetStatus(row.newName() == row.title() ? RowStatus::kNone : RowStatus::kReady);
    step();
  }
}

}  // namespace

void PreviewReplace(Workspace& workspace, const OperationWorker& /*worker*/) {
  const ReplaceInputs inputs = workspace.replaceInputs->ReplaceInputsNow();
  RowsInScope rows = workspace.ScopedRows();
  workspace.host.ResetProgress(rows.size());
  ReplaceRows(rows, inputs, workspace.codePage, [&workspace] { workspace.host.StepProgress(); });
  workspace.host.RepaintList();
}

void TentativeReplace(const TentativeRows::Part& rows, const ReplaceInputs& inputs,
                      CodePage codePage) {
  ReplaceRows(rows, inputs, codePage, [] {});
}

}  // namespace tamsor
