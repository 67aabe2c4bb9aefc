#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/operation_runner.h"

namespace tamsor {

// A Perl-compatible pattern over bytes (no UTF mode), compiled once per run.
// Every search is bounded, so a pathological pattern costs little per name.
class BytePattern {
 public:
  BytePattern(std::string_view pattern, bool caseless);
  ~BytePattern();
  BytePattern(const BytePattern&) = delete;
  BytePattern& operator=(const BytePattern&) = delete;

  // False for a pattern that does not compile; it then matches nothing.
  bool valid() const { return code_ != nullptr; }

  // Replaces every match in `text` by `replacement`, taken literally. Nothing when
  // there was no match, or when a search hit its limits (the name is then left alone).
  std::optional<std::string> ReplaceAll(std::string_view text, std::string_view replacement) const;
  // The same, written into `out` (which must not be `text`): true when `out` holds the
  // new name; false, with nothing of use in `out`, where ReplaceAll gives nothing.
  bool ReplaceAllInto(std::string_view text, std::string_view replacement, std::string& out) const;

 private:
  struct Match;
  enum class Found { kMatch, kNone, kError };
  Found Search(std::string_view text, std::size_t offset, bool notEmptyHere, Match& match) const;
  void Release();

  void* code_ = nullptr;      // pcre2_code_8
  void* context_ = nullptr;   // pcre2_match_context_8
  void* data_ = nullptr;      // pcre2_match_data_8
  void* jitStack_ = nullptr;  // pcre2_jit_stack_8
};

// The operation: every match of the pattern in a row's new name replaced by the
// replacement, taken literally. A row without a match is left as it was; an empty
// pattern leaves every row, and the current operation, as they were.
OperationEnd PreviewRegexReplace(Workspace& workspace, const OperationWorker& worker);

}  // namespace tamsor
