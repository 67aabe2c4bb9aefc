#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/operation_runner.h"
#include "core/preview_inputs.h"
#include "core/tentative_rows.h"
#include "platform/code_page.h"

namespace tamsor {

struct WalkBudget;  // what is left of one name's budget, and the attempt under way

// Which of PCRE2's two matchers runs the searches. kChosen is the program's: the JIT
// where the JIT of the PCRE2 in use passed the probe (JitIsSound), the interpreter
// otherwise. The other two are for tests and measurements; kJit falls back to the
// interpreter where the library has no JIT.
enum class PatternMatcher { kChosen, kInterpreter, kJit };

// A Perl-compatible pattern over bytes (no UTF mode), compiled once per run.
//
// The walk over one name has a budget: a name whose searches together take more steps
// than its length and the pattern's size justify is left alone, and so is one where a
// single attempt backtracks far more than the bytes it has looked at call for. A step
// is the engine's arrival at one item of the pattern (an automatic callout), counted
// the same way by both matchers.
class BytePattern {
 public:
  BytePattern(std::string_view pattern, bool caseless,
              PatternMatcher matcher = PatternMatcher::kChosen);
  ~BytePattern();
  BytePattern(const BytePattern&) = delete;
  BytePattern& operator=(const BytePattern&) = delete;

  // False for a pattern that does not compile; it then matches nothing.
  bool valid() const { return code_ != nullptr; }
  // Why the pattern did not compile, as the engine says it, with the offset in the
  // pattern: "missing closing parenthesis at offset 5". Empty for a valid pattern.
  const std::string& error() const { return error_; }
  // True when the searches run in JIT-compiled code.
  bool usesJit() const { return usesJit_; }

  // Whether the pattern matches anywhere in `text`, under the same budget as a
  // replacement's walk: a name that would run out of it, or hit an engine limit, counts
  // as no match.
  bool Finds(std::string_view text) const;

  // Replaces every match in `text` by `replacement`, taken literally. Nothing when
  // there was no match, or when the walk ran out of budget or a search hit an engine
  // limit (the name is then left alone).
  std::optional<std::string> ReplaceAll(std::string_view text, std::string_view replacement) const;
  // The same, written into `out` (which must not be `text`): true when `out` holds the
  // new name; false, with nothing of use in `out`, where ReplaceAll gives nothing.
  bool ReplaceAllInto(std::string_view text, std::string_view replacement, std::string& out) const;

  enum class Substituted {
    kReplaced,            // `out` holds the new name
    kUnchanged,           // where ReplaceAllInto gives false
    kInvalidReplacement,  // the replacement does not read; `error` says why
  };
  // Replaces every match found by the same walk as ReplaceAllInto by the replacement
  // as PCRE2's extended substitution expands it on that match: $0 .. $99, ${n},
  // ${name}, $$ for a dollar, the case forcers \U \L \u \l \E, the conditionals
  // ${n:+set:unset} and ${n:-unset}; a group that took no part gives nothing. A group's
  // bytes go in as they are, whatever the code page; the case forcers change ASCII
  // letters only, and never a byte of a two-byte character of `codePage`. An invalid
  // replacement (an unknown group, a lone $, a bad escape) is found at a match, and
  // `error` then reads as the engine says it, with the offset in the replacement:
  // "unknown substring at offset 2".
  Substituted SubstituteAllInto(std::string_view text, std::string_view replacement,
                                CodePage codePage, std::string& out, std::string& error) const;

  // A replacement read once for every name of a run, as ReplaceAllInto (literally) or
  // SubstituteAllInto (with its group references) takes it: reading it afresh for each
  // of a million names cost more than the searches. It views the replacement's bytes,
  // which must outlive it, and serves only the pattern that read it.
  class Replacement {
   private:
    friend class BytePattern;
    // A replacement of text and plain group numbers only ($1, ${12}, $$): its pieces in
    // order, a group number or -1 for the text of `literal`.
    struct Piece {
      int group;
      std::string_view literal;
    };
    std::string_view text_;
    bool expanded_ = false;  // group references are expanded
    bool plain_ = false;     // `pieces_` hold the whole replacement
    std::vector<Piece> pieces_;
    std::string unforced_;  // without its case forcers, where they could split a character
  };
  Replacement ReadReplacement(std::string_view replacement, bool groupReferences,
                              CodePage codePage) const;
  // Every match in `text` replaced as ReplaceAllInto or SubstituteAllInto would with
  // the replacement `replacement` was read from.
  Substituted ReplaceAllInto(std::string_view text, const Replacement& replacement,
                             std::string& out, std::string& error) const;

  // Whether the JIT of the PCRE2 in use finds the interpreter's matches for patterns
  // that some versions' JIT gets wrong (PCRE2 10.42's start-of-match optimisation
  // misses matches after an empty alternative). Probed once, at the first call.
  static bool JitIsSound();

 private:
  struct Match;
  enum class Found { kMatch, kNone, kError };
  Found Search(std::string_view text, std::size_t offset, bool notEmptyHere, WalkBudget& budget,
               Match& match) const;
  // A fresh budget for one name of `length` bytes, counted from now on.
  void StartBudget(WalkBudget& budget, std::size_t length) const;
  void EndBudget() const;
  // Reads `replacement` into `pieces` when it holds nothing but text, $$ and groups of
  // the pattern by number: false, and the expansion is PCRE2's, for anything else.
  bool ReadPlainReplacement(std::string_view replacement,
                            std::vector<Replacement::Piece>& pieces) const;
  Substituted Walk(std::string_view text, const Replacement& replacement, WalkBudget& budget,
                   std::string& out, std::string& error) const;
  bool Expand(std::string_view text, std::size_t offset, const Replacement& replacement,
              std::string& out, std::string& error) const;
  bool ExpandOnce(std::string_view text, std::size_t offset, std::string_view replacement,
                  std::string& out, std::string& error) const;
  void Release();

  void* code_ = nullptr;             // pcre2_code_8
  void* context_ = nullptr;          // pcre2_match_context_8
  void* data_ = nullptr;             // pcre2_match_data_8
  void* jitStack_ = nullptr;         // pcre2_jit_stack_8
  std::uint64_t compiledItems_ = 0;  // the pattern's size in steps, as compiled
  std::uint64_t writtenItems_ = 0;   // and as written
  std::uint32_t groups_ = 0;         // its capturing groups
  bool usesJit_ = false;
  std::string error_;
};

// The operation: every match of the pattern in the part of a row's new name that the
// scope names replaced by the replacement, taken literally or with its group references
// expanded. A row without a match is left as it was; an empty pattern leaves every row,
// and the progress bar, as they were; so does an invalid replacement, which the status
// line then names.
void PreviewRegexReplace(Workspace& workspace, const OperationWorker& worker);

// How the operation shares a long list out among threads: from `rowsPerPart` rows in
// scope on, the rows are split into parts of neighbouring rows, at most `threads` of
// them (0: one per processor, up to 8), computed side by side and written into the list
// in list order, so that the list ends as one loop over it would leave it.
struct PatternSplit {
  std::size_t threads = 0;
  std::size_t rowsPerPart = 50000;
};
// The operation with the split given (tests split short lists to compare).
void RegexReplaceList(Workspace& workspace, const PatternSplit& split);

// The same loop over one part of what a preview would make of the rows, with the inputs
// given: what the live preview shows while the dialog is open. False, with `error`
// saying why, where the replacement does not read (no row of the part has changed); an
// invalid pattern changes no row.
bool TentativeRegexReplace(const TentativeRows::Part& rows, const ReplaceInputs& inputs,
                           CodePage codePage, std::string& error);

}  // namespace tamsor
