#define PCRE2_CODE_UNIT_WIDTH 8
#include "transforms/regex_replace.h"

#include <pcre2.h>

#include "core/workspace.h"

namespace tamsor {
namespace {

// Generous for real names, yet `^(a+)+$` on a long run of letters gives up in
// about a millisecond instead of running for minutes.
constexpr uint32_t kMatchLimit = 100000;
constexpr uint32_t kDepthLimit = 5000;
// The JIT's default 32 KiB stack gives up on simple patterns such as `(a|b)*c`
// at about a thousand bytes; with this one it reaches further than the depth
// limit lets the interpreter go.
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 256 * 1024;

// A name is bytes and the user chooses only the case: a pattern may not switch on
// UTF or Unicode properties by itself ((*UTF), (*UCP) do not compile), so that \w
// stays the ASCII word characters and no byte is ever rejected as bad UTF-8. `$`
// matches only at the very end: a name may end in a newline byte, and the text
// before it is not the end of the name.
constexpr uint32_t kFixedOptions = PCRE2_NEVER_UTF | PCRE2_NEVER_UCP | PCRE2_DOLLAR_ENDONLY;

pcre2_code* AsCode(void* p) {
  return static_cast<pcre2_code*>(p);
}

}  // namespace

struct BytePattern::Match {
  std::size_t start = 0;
  std::size_t end = 0;
};

BytePattern::BytePattern(std::string_view pattern, bool caseless) {
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                        kFixedOptions | (caseless ? PCRE2_CASELESS : 0u), &error, &errorOffset,
                        nullptr);
  if (code_ == nullptr)
    return;
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  context_ = context;
  data_ = pcre2_match_data_create_from_pattern(AsCode(code_), nullptr);
  if (context == nullptr || data_ == nullptr) {
    Release();  // out of memory: treated like a pattern that does not compile
    return;
  }
  pcre2_set_match_limit(context, kMatchLimit);
  pcre2_set_depth_limit(context, kDepthLimit);
  // Without JIT (not built in, or no memory for it) the interpreter serves.
  if (pcre2_jit_compile(AsCode(code_), PCRE2_JIT_COMPLETE) == 0) {
    jitStack_ = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    if (jitStack_ != nullptr) {
      pcre2_jit_stack_assign(context, nullptr, static_cast<pcre2_jit_stack*>(jitStack_));
    }
  }
}

BytePattern::~BytePattern() {
  Release();
}

void BytePattern::Release() {
  pcre2_match_data_free(static_cast<pcre2_match_data*>(data_));
  pcre2_match_context_free(static_cast<pcre2_match_context*>(context_));
  pcre2_jit_stack_free(static_cast<pcre2_jit_stack*>(jitStack_));
  pcre2_code_free(AsCode(code_));
  data_ = context_ = jitStack_ = code_ = nullptr;
}

BytePattern::Found BytePattern::Search(std::string_view text, std::size_t offset, bool notEmptyHere,
                                       Match& match) const {
  auto* data = static_cast<pcre2_match_data*>(data_);
  // The whole name is passed with a start offset, so that ^, \b and look-behind
  // see the bytes before the offset.
  const int rc = pcre2_match(AsCode(code_), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                             offset, notEmptyHere ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0u,
                             data, static_cast<pcre2_match_context*>(context_));
  if (rc == PCRE2_ERROR_NOMATCH)
    return Found::kNone;
  if (rc < 0)
    return Found::kError;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  match.start = ovector[0];
  match.end = ovector[1];
  // \K in a look-ahead can report a start after the end; such a match replaces nothing.
  if (match.start > match.end)
    match.start = match.end;
  return Found::kMatch;
}

std::optional<std::string> BytePattern::ReplaceAll(std::string_view text,
                                                   std::string_view replacement) const {
  std::string rebuilt;
  if (!ReplaceAllInto(text, replacement, rebuilt))
    return std::nullopt;
  return rebuilt;
}

bool BytePattern::ReplaceAllInto(std::string_view text, std::string_view replacement,
                                 std::string& out) const {
  if (!valid())
    return false;
  out.clear();
  std::size_t copied = 0;
  std::size_t offset = 0;
  bool matched = false;
  bool afterEmpty = false;
  while (offset <= text.size()) {
    Match match;
    // After an empty match, take no second empty match at the same place: look for a
    // non-empty one there, and otherwise search on from one byte further.
    Found found = Search(text, offset, afterEmpty, match);
    if (found == Found::kNone && afterEmpty) {
      afterEmpty = false;
      if (offset == text.size())
        break;
      ++offset;
      continue;
    }
    if (found == Found::kError)
      return false;
    if (found == Found::kNone)
      break;
    matched = true;
    out.append(text.substr(copied, match.start - copied)).append(replacement);
    copied = offset = match.end;
    afterEmpty = match.start == match.end;
  }
  if (!matched)
    return false;
  out.append(text.substr(copied));
  return true;
}

OperationEnd PreviewRegexReplace(Workspace& workspace, const OperationWorker& /*worker*/) {
  const ReplaceInputs inputs = workspace.replaceInputs.ReplaceInputsNow();
  if (inputs.find.empty())
    return OperationEnd::kLeftEarly;
  const BytePattern pattern(inputs.find, !inputs.matchCase);
  FileList& rows = workspace.fileList;
  workspace.host.ResetProgress(rows.size());
  // One buffer for every row; a changed name is copied into the row's own string,
  // which keeps its storage when the new name fits.
  std::string rebuilt;
  for (FileEntry& row : rows) {
    if (pattern.ReplaceAllInto(row.newName, inputs.replacement, rebuilt) &&
        rebuilt != row.newName) {
      row.newName.assign(rebuilt);
      row.status = row.newName == row.title ? kStatusNone : kStatusReady;
    }
    workspace.host.StepProgress();
  }
  workspace.host.RepaintList();
  return OperationEnd::kFinished;
}

}  // namespace tamsor
