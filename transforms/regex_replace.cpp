#define PCRE2_CODE_UNIT_WIDTH 8
#include "transforms/regex_replace.h"

#include <pcre2.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/in_parts.h"
#include "core/workspace.h"
#include "platform/large_memory.h"
#include "transforms/name_part.h"

namespace tamsor {
namespace {

// Backstops for a single start position; the walk's budget below usually ends a
// runaway search first.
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

// The expansion of the replacement at one match the walk found: only the replacement is
// written, and PCRE2 searches nothing itself, so that the walk's budget holds for every
// search made. Without UTF mode a group's bytes are copied as they are, and the case
// forcers change ASCII letters only.
constexpr uint32_t kExpandOptions = PCRE2_SUBSTITUTE_MATCHED | PCRE2_SUBSTITUTE_REPLACEMENT_ONLY |
                                    PCRE2_SUBSTITUTE_EXTENDED | PCRE2_SUBSTITUTE_UNSET_EMPTY |
                                    PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;

// The budget of one name, in steps (see BytePattern). The engine's own match limit
// cannot serve: both matchers apply it to each start position afresh, so one search
// over a long name may do the limit's work at every byte, and nothing tells how much
// of it a search used.
//
// A pattern's size is counted twice: its items as compiled, where a counted repeat
// such as {1,15} is written out once per repetition, and its items as written.
//
// A pattern that does not backtrack without end tries each written item a few times at
// each byte it looks at, and most take far less. Of some thirty real patterns measured
// on names of up to 255 bytes, none took more in one attempt than its compiled items
// plus half its written items for each byte looked at; a repeated group of twenty
// one-letter alternatives over a name of its last letter came closest. An attempt may
// take 4 steps a byte more. Backtracking that grows exponentially takes far more
// without looking further: `(?=(a|a){1,15}c)?.` (66 items compiled, 10 written)
// spends 196,606 steps on 16 bytes at every start position; it now stops after 210.
constexpr std::uint64_t kAttemptStepsPerByte = 4;
constexpr std::uint64_t kAttemptStepsPerItem = 1;
// The whole walk over a name may take 16 steps plus the written items for each of its
// bytes, several times what those patterns take (up to 10 a byte, most below 4). A walk
// that rescans the rest of the name at every byte grows with the square of the name's
// length, and stops.
constexpr std::uint64_t kNameStepsPerByte = 16;

pcre2_code* AsCode(void* p) {
  return static_cast<pcre2_code*>(p);
}

// The engine's message for an error code.
std::string ErrorMessage(int error) {
  PCRE2_UCHAR message[256];
  const int length = pcre2_get_error_message(error, message, sizeof message);
  return length > 0
             ? std::string(reinterpret_cast<const char*>(message), static_cast<std::size_t>(length))
             : "error " + std::to_string(error);
}

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// The first match of `pattern` in `subject` by the JIT and by the interpreter, equal.
bool JitAgreesOn(std::string_view pattern, std::string_view subject) {
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  const std::unique_ptr<pcre2_code, CodeFree> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), kFixedOptions,
                    &error, &errorOffset, nullptr));
  if (code == nullptr || pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE) != 0)
    return false;
  const std::unique_ptr<pcre2_match_data, MatchDataFree> data(
      pcre2_match_data_create_from_pattern(code.get(), nullptr));
  if (data == nullptr)
    return false;
  struct Outcome {
    int rc;
    PCRE2_SIZE start, end;
    bool operator==(const Outcome&) const = default;
  };
  const auto run = [&](uint32_t options) {
    const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                               subject.size(), 0, options, data.get(), nullptr);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    return rc < 0 ? Outcome{rc, 0, 0} : Outcome{rc, ovector[0], ovector[1]};
  };
  const Outcome jit = run(0);
  return jit == run(PCRE2_NO_JIT);
}

// Every automatic callout of the compiled pattern, and where in the pattern it stands.
int NoteItem(pcre2_callout_enumerate_block* block, void* positions) {
  static_cast<std::vector<PCRE2_SIZE>*>(positions)->push_back(block->pattern_position);
  return 0;
}

// The replacement without its case forcers (\U \L \u \l \E), every other escape kept.
std::string WithoutCaseForcers(std::string_view replacement) {
  std::string kept;
  kept.reserve(replacement.size());
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    if (replacement[i] == '\\' && i + 1 < replacement.size()) {
      if (std::string_view("ULulE").find(replacement[i + 1]) == std::string_view::npos)
        kept.append(replacement.substr(i, 2));
      ++i;
      continue;
    }
    kept.push_back(replacement[i]);
  }
  return kept;
}

// The case forcers change every byte that is an ASCII letter, and in CP949 the second
// byte of a two-byte character may be one: the same expansion without them (byte for
// byte as long) gives such characters back their own bytes.
void KeepCp949Characters(std::string_view unforced, char* expansion) {
  for (std::size_t at = 0; at < unforced.size();) {
    const std::size_t length = CharLength(unforced, at, CodePage::kCp949);
    if (length > 1)
      unforced.copy(expansion + at, length, at);
    at += length;
  }
}

}  // namespace

struct WalkBudget {
  std::uint64_t nameLeft = 0;        // what the rest of the walk over this name may take
  std::uint64_t attemptBase = 0;     // what one attempt may take besides its bytes
  std::uint64_t attemptPerByte = 0;  // and for each byte it has looked at
  std::size_t attemptStart = 0;      // where the current attempt began
  std::size_t furthest = 0;          // the furthest byte the current attempt looked at
  std::uint64_t attemptSteps = 0;    // what the current attempt has taken
  bool inAttempt = false;            // false: the next step begins an attempt
};

namespace {

// The automatic callout before every item of the pattern: one step. A negative
// return ends the search with that error, and the walk leaves the name alone.
int TakeStep(pcre2_callout_block* block, void* data) {
  WalkBudget& budget = *static_cast<WalkBudget*>(data);
  // The attempt's start is reported with every callout, by both matchers alike.
  if (!budget.inAttempt || block->start_match != budget.attemptStart) {
    budget.inAttempt = true;
    budget.attemptStart = block->start_match;
    budget.furthest = block->start_match;
    budget.attemptSteps = 0;
  }
  // A look-behind looks before the start; only looking further on earns steps.
  budget.furthest = std::max(budget.furthest, static_cast<std::size_t>(block->current_position));
  const std::uint64_t attemptMay =
      budget.attemptBase + budget.attemptPerByte * (budget.furthest - budget.attemptStart + 1);
  if (budget.nameLeft == 0 || budget.attemptSteps >= attemptMay)
    return PCRE2_ERROR_CALLOUT;
  --budget.nameLeft;
  ++budget.attemptSteps;
  return 0;
}

}  // namespace

struct BytePattern::Match {
  std::size_t start = 0;
  std::size_t end = 0;
};

bool BytePattern::JitIsSound() {
  // The probe compiles these without the callouts the walk adds. The callouts happen to
  // switch the faulty optimisation off for these patterns, but a JIT that has the fault
  // is not trusted with any.
  static const bool sound = JitAgreesOn("(a|)b*a", "a") &&
                            JitAgreesOn("(\\.|)\\s*\\.", "Photo.txt") &&
                            JitAgreesOn("(?:IMG|)_*I", "IMG_01.jpg");
  return sound;
}

BytePattern::BytePattern(std::string_view pattern, bool caseless, PatternMatcher matcher) {
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                        kFixedOptions | PCRE2_AUTO_CALLOUT | (caseless ? PCRE2_CASELESS : 0u),
                        &error, &errorOffset, nullptr);
  if (code_ == nullptr) {
    error_ = ErrorMessage(error) + " at offset " + std::to_string(errorOffset);
    return;
  }
  std::vector<PCRE2_SIZE> positions;
  pcre2_callout_enumerate(AsCode(code_), &NoteItem, &positions);
  compiledItems_ = positions.size();
  std::sort(positions.begin(), positions.end());
  writtenItems_ = static_cast<std::uint64_t>(std::unique(positions.begin(), positions.end()) -
                                             positions.begin());
  pcre2_pattern_info(AsCode(code_), PCRE2_INFO_CAPTURECOUNT, &groups_);
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  context_ = context;
  data_ = pcre2_match_data_create_from_pattern(AsCode(code_), nullptr);
  if (context == nullptr || data_ == nullptr) {
    Release();  // out of memory: treated like a pattern that does not compile
    error_ = "out of memory";
    return;
  }
  pcre2_set_match_limit(context, kMatchLimit);
  pcre2_set_depth_limit(context, kDepthLimit);
  const bool wantJit =
      matcher == PatternMatcher::kJit || (matcher == PatternMatcher::kChosen && JitIsSound());
  // Without JIT (not wanted, not built in, or no memory for it) the interpreter serves.
  if (wantJit && pcre2_jit_compile(AsCode(code_), PCRE2_JIT_COMPLETE) == 0) {
    usesJit_ = true;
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
                                       WalkBudget& budget, Match& match) const {
  auto* data = static_cast<pcre2_match_data*>(data_);
  budget.inAttempt = false;  // a new search may begin again where the last one did
  // The whole name is passed with a start offset, so that ^, \b and look-behind
  // see the bytes before the offset.
  const int rc = pcre2_match(AsCode(code_), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                             offset, notEmptyHere ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0u,
                             data, static_cast<pcre2_match_context*>(context_));
  if (rc == PCRE2_ERROR_NOMATCH)
    return Found::kNone;
  if (rc < 0)
    return Found::kError;
  PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  // \K in a look-ahead can report a start after the end; such a match replaces nothing,
  // and $0 is empty in its expansion.
  if (ovector[0] > ovector[1])
    ovector[0] = ovector[1];
  match.start = ovector[0];
  match.end = ovector[1];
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
  Replacement literal;
  literal.text_ = replacement;
  std::string unused;
  return ReplaceAllInto(text, literal, out, unused) == Substituted::kReplaced;
}

BytePattern::Substituted BytePattern::SubstituteAllInto(std::string_view text,
                                                        std::string_view replacement,
                                                        CodePage codePage, std::string& out,
                                                        std::string& error) const {
  return ReplaceAllInto(text, ReadReplacement(replacement, true, codePage), out, error);
}

BytePattern::Replacement BytePattern::ReadReplacement(std::string_view replacement,
                                                      bool groupReferences,
                                                      CodePage codePage) const {
  Replacement read;
  read.text_ = replacement;
  read.expanded_ = groupReferences;
  if (!groupReferences || !valid())
    return read;
  // Text and group numbers alone are copied here from the match, as PCRE2 would copy
  // them: its expansion reads the replacement afresh at every match, which at a million
  // names took three times the search itself.
  read.plain_ = ReadPlainReplacement(replacement, read.pieces_);
  if (codePage == CodePage::kCp949 && replacement.find('\\') != std::string_view::npos) {
    read.unforced_ = WithoutCaseForcers(replacement);
    if (read.unforced_ == replacement)
      read.unforced_.clear();
  }
  return read;
}

BytePattern::Substituted BytePattern::ReplaceAllInto(std::string_view text,
                                                     const Replacement& replacement,
                                                     std::string& out, std::string& error) const {
  if (!valid())
    return Substituted::kUnchanged;
  WalkBudget budget;
  StartBudget(budget, text.size());
  const Substituted outcome = Walk(text, replacement, budget, out, error);
  EndBudget();
  return outcome;
}

void BytePattern::StartBudget(WalkBudget& budget, std::size_t length) const {
  budget.nameLeft = (kNameStepsPerByte + writtenItems_) * (length + 1);
  budget.attemptBase = kAttemptStepsPerItem * compiledItems_;
  budget.attemptPerByte = kAttemptStepsPerByte + writtenItems_ / 2;
  pcre2_set_callout(static_cast<pcre2_match_context*>(context_), &TakeStep, &budget);
}

void BytePattern::EndBudget() const {
  // The budget ends with its walk.
  pcre2_set_callout(static_cast<pcre2_match_context*>(context_), nullptr, nullptr);
}

bool BytePattern::Finds(std::string_view text) const {
  if (!valid())
    return false;
  WalkBudget budget;
  StartBudget(budget, text.size());
  Match match;
  const Found found = Search(text, 0, false, budget, match);
  EndBudget();
  return found == Found::kMatch;
}

bool BytePattern::ReadPlainReplacement(std::string_view replacement,
                                       std::vector<Replacement::Piece>& pieces) const {
  pieces.clear();
  if (replacement.find('\\') != std::string_view::npos)
    return false;  // escapes and case forcers are PCRE2's to read
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t text = 0;  // where the current run of text began
  for (std::size_t i = 0; i < replacement.size();) {
    if (replacement[i] != '$') {
      ++i;
      continue;
    }
    if (i > text)
      pieces.push_back({-1, replacement.substr(text, i - text)});
    int group = -1;
    std::size_t next = i + 1;
    if (next < replacement.size() && replacement[next] == '$') {
      pieces.push_back({-1, replacement.substr(next, 1)});  // $$ is a dollar
      text = i = next + 1;
      continue;
    }
    if (next < replacement.size() && isDigit(replacement[next]) &&
        (next + 1 == replacement.size() || !isDigit(replacement[next + 1]))) {
      group = replacement[next] - '0';  // $n: one digit, no more
      next += 1;
    } else if (next + 2 < replacement.size() && replacement[next] == '{' &&
               isDigit(replacement[next + 1])) {
      std::size_t close = next + 1;
      group = 0;
      while (close < replacement.size() && isDigit(replacement[close]) && group < 1000)
        group = group * 10 + (replacement[close++] - '0');
      if (close >= replacement.size() || replacement[close] != '}')
        return false;  // a name, a conditional, or no end: PCRE2's
      next = close + 1;
    } else {
      return false;  // a name, a lone $, $*MARK: PCRE2's
    }
    if (group > static_cast<int>(groups_))
      return false;  // an unknown group: PCRE2 says so
    pieces.push_back({group, {}});
    text = i = next;
  }
  if (text < replacement.size())
    pieces.push_back({-1, replacement.substr(text)});
  return true;
}

bool BytePattern::Expand(std::string_view text, std::size_t offset, const Replacement& replacement,
                         std::string& out, std::string& error) const {
  if (replacement.plain_) {
    // A group that took no part gives nothing, as PCRE2_SUBSTITUTE_UNSET_EMPTY has it.
    auto* data = static_cast<pcre2_match_data*>(data_);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    const std::uint32_t pairs = pcre2_get_ovector_count(data);
    for (const Replacement::Piece& piece : replacement.pieces_) {
      if (piece.group < 0) {
        out.append(piece.literal);
        continue;
      }
      const auto group = static_cast<std::uint32_t>(piece.group);
      if (group >= pairs || ovector[2 * group] == PCRE2_UNSET ||
          ovector[2 * group] > ovector[2 * group + 1])
        continue;
      out.append(text.substr(ovector[2 * group], ovector[2 * group + 1] - ovector[2 * group]));
    }
    return true;
  }
  const std::size_t at = out.size();
  if (!ExpandOnce(text, offset, replacement.text_, out, error))
    return false;
  if (!replacement.unforced_.empty()) {
    std::string unforced;
    std::string unused;
    if (ExpandOnce(text, offset, replacement.unforced_, unforced, unused) &&
        unforced.size() == out.size() - at) {
      KeepCp949Characters(unforced, out.data() + at);
    }
  }
  return true;
}

bool BytePattern::ExpandOnce(std::string_view text, std::size_t offset,
                             std::string_view replacement, std::string& out,
                             std::string& error) const {
  const std::size_t at = out.size();
  // Room for most expansions; PCRE2 says how much a longer one needs (its terminating
  // zero included), and the second call has that.
  PCRE2_SIZE room = 2 * replacement.size() + 64;
  for (int call = 0; call < 2; ++call) {
    out.resize(at + room);
    PCRE2_SIZE length = room;
    const int rc =
        pcre2_substitute(AsCode(code_), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                         offset, kExpandOptions, static_cast<pcre2_match_data*>(data_),
                         static_cast<pcre2_match_context*>(context_),
                         reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
                         reinterpret_cast<PCRE2_UCHAR*>(out.data() + at), &length);
    if (rc >= 0) {
      out.resize(at + length);
      return true;
    }
    if (rc != PCRE2_ERROR_NOMEMORY || call > 0) {
      out.resize(at);
      // For an error in the replacement, PCRE2 puts where it found it in `length`.
      error = ErrorMessage(rc) + " at offset " + std::to_string(length);
      return false;
    }
    room = length;
  }
  return false;
}

BytePattern::Substituted BytePattern::Walk(std::string_view text, const Replacement& replacement,
                                           WalkBudget& budget, std::string& out,
                                           std::string& error) const {
  out.clear();
  std::size_t copied = 0;
  std::size_t offset = 0;
  bool matched = false;
  bool afterEmpty = false;
  while (offset <= text.size()) {
    Match match;
    // After an empty match, take no second empty match at the same place: look for a
    // non-empty one there, and otherwise search on from one byte further.
    Found found = Search(text, offset, afterEmpty, budget, match);
    if (found == Found::kNone && afterEmpty) {
      afterEmpty = false;
      if (offset == text.size())
        break;
      ++offset;
      continue;
    }
    if (found == Found::kError)
      return Substituted::kUnchanged;
    if (found == Found::kNone)
      break;
    matched = true;
    out.append(text.substr(copied, match.start - copied));
    if (!replacement.expanded_)
      out.append(replacement.text_);
    else if (!Expand(text, offset, replacement, out, error))
      return Substituted::kInvalidReplacement;
    copied = offset = match.end;
    afterEmpty = match.start == match.end;
  }
  if (!matched)
    return Substituted::kUnchanged;
  out.append(text.substr(copied));
  return Substituted::kReplaced;
}

namespace {

// Whether a replacement that reads at one match may fail to read at another. PCRE2
// reads all of a replacement at every match except the branch of a conditional
// (${n:+set:unset}, ${n:-unset}) that the match does not take, so a replacement without
// one either fails at the first match anywhere or nowhere. Every conditional holds "${"
// and ":+" or ":-" as they stand; a replacement that holds them otherwise is only looked
// at once more.
bool MayFailAtALaterMatch(std::string_view replacement) {
  return replacement.find("${") != std::string_view::npos &&
         (replacement.find(":+") != std::string_view::npos ||
          replacement.find(":-") != std::string_view::npos);
}

using Substituted = BytePattern::Substituted;

// Whether every row is tried before any changes (a replacement that may fail to read at
// a later match only).
bool TriedBeforeAnyChange(const ReplaceInputs& inputs) {
  return inputs.groupReferences && MayFailAtALaterMatch(inputs.replacement);
}

// The pattern replace of one run, name by name: the replacement is read once, and the
// buffers serve every name.
class NameReplacer {
 public:
  NameReplacer(const BytePattern& pattern, const ReplaceInputs& inputs, CodePage codePage)
      : pattern_(pattern),
        scope_(inputs.scope),
        codePage_(codePage),
        replacement_(pattern.ReadReplacement(inputs.replacement, inputs.groupReferences, codePage)),
        mayFailLater_(pattern.valid() && TriedBeforeAnyChange(inputs)) {}

  // What the run makes of `name`: with kReplaced, `result()` holds the new name; with
  // kInvalidReplacement, `error` says why.
  Substituted Replace(std::string_view name, std::string& error) {
    Substituted outcome = Substituted::kUnchanged;
    ReplaceInScope(name, scope_, codePage_, part_, rebuilt_,
                   [&](std::string_view text, std::string& out) {
                     outcome = pattern_.ReplaceAllInto(text, replacement_, out, error);
                     return outcome == Substituted::kReplaced;
                   });
    return outcome;
  }
  const std::string& result() const { return rebuilt_; }
  // An invalid replacement changes no row. Without a conditional it fails at the first
  // match, before any row has changed; with one, every row is tried before any changes.
  bool mayFailLater() const { return mayFailLater_; }

 private:
  const BytePattern& pattern_;
  const ReplaceScope scope_;
  const CodePage codePage_;
  const BytePattern::Replacement replacement_;
  const bool mayFailLater_;
  std::string rebuilt_;
  std::string part_;
};

// The loop of the pattern replace, over the list or over what a preview would make of
// it. False, with `error` saying why, when the replacement does not read: no row has
// then changed.
template <typename Rows, typename Step>
bool RegexReplaceRows(Rows& rows, NameReplacer& replacer, std::string& error, Step step) {
  bool invalid = false;
  if (replacer.mayFailLater()) {
    invalid = std::any_of(rows.begin(), rows.end(), [&](const auto row) {
      return replacer.Replace(row.newName(), error) == Substituted::kInvalidReplacement;
    });
  }
  for (const auto row : rows) {
    if (invalid)
      break;
    const Substituted outcome = replacer.Replace(row.newName(), error);
    invalid = outcome == Substituted::kInvalidReplacement;
    if (outcome == Substituted::kReplaced && replacer.result() != row.newName()) {
      const std::string& rebuilt = replacer.result();
      row.SetNewName(rebuilt);
      row.SetStatus(rebuilt == row.title() ? RowStatus::kNone : RowStatus::kReady);
    }
    step();
  }
  return !invalid;
}

// The new names of one part of the rows in scope, computed on a thread of its own:
// for each row the length of its new name, the names one after another in `bytes`, or
// kKept where the row stays as it is.
struct PartNames {
  static constexpr std::uint32_t kKept = 0xFFFFFFFF;
  static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
  platform::LargeVector<char> bytes;
  platform::LargeVector<std::uint32_t> lengths;
  std::size_t invalidAt = kNoRow;    // the part's first row whose replacement does not read
  std::string error;                 // and why
  std::atomic<std::size_t> done{0};  // rows computed so far, for the progress bar
};

// Computes the new names of `count` rows from `from` into `names`, with a pattern of
// its own (a compiled pattern keeps its match data, so no two threads can share one),
// calling `afterRow` with the number of rows done after each. Stops at the first row
// whose replacement does not read: the rows after it do not count.
template <typename AfterRow>
void ComputePart(const ReplaceInputs& inputs, CodePage codePage, RowsInScope::iterator from,
                 std::size_t count, PartNames& names, AfterRow afterRow) {
  const BytePattern pattern(inputs.find, !inputs.matchCase);
  NameReplacer replacer(pattern, inputs, codePage);
  names.lengths.resize(count);
  // Room for names longer than most at once: growing the block step by step would copy
  // it and fault in fresh pages for each step, and pages never written cost nothing.
  constexpr std::size_t kRoomPerName = 64;
  names.bytes.reserve(count * kRoomPerName);
  RowsInScope::iterator at = from;
  for (std::size_t i = 0; i < count; ++i, ++at) {
    const std::string_view name = (*at).newName();
    const Substituted outcome = replacer.Replace(name, names.error);
    if (outcome == Substituted::kInvalidReplacement) {
      names.invalidAt = i;
      afterRow(i + 1);
      return;
    }
    std::uint32_t length = PartNames::kKept;
    if (outcome == Substituted::kReplaced && replacer.result() != name) {
      const std::string& rebuilt = replacer.result();
      if (rebuilt.size() >= PartNames::kKept)
        throw std::length_error("the pattern replace: a new name of 4 GiB");
      names.bytes.insert(names.bytes.end(), rebuilt.begin(), rebuilt.end());
      length = static_cast<std::uint32_t>(rebuilt.size());
    }
    names.lengths[i] = length;
    afterRow(i + 1);
  }
}

std::size_t PartsFor(std::size_t rows, const PatternSplit& split) {
  return std::clamp<std::size_t>(rows / std::max<std::size_t>(split.rowsPerPart, 1), 1,
                                 ThreadsForParts(split.threads));
}

// The loop over the list in parts computed side by side, each part's names written
// into the list in list order once all are computed, so that the rows end as the loop
// above leaves them. The progress bar follows the rows computed in all parts.
bool RegexReplaceInParts(Workspace& workspace, RowsInScope& rows, const ReplaceInputs& inputs,
                         std::size_t partCount, std::string& error) {
  const std::size_t total = rows.size();
  std::vector<PartNames> parts(partCount);
  std::vector<RowsInScope::iterator> starts;
  std::vector<std::size_t> counts;
  {
    RowsInScope::iterator at = rows.begin();
    std::size_t position = 0;
    for (std::size_t k = 0; k < partCount; ++k) {
      const std::size_t end = total * (k + 1) / partCount;
      starts.push_back(at);
      counts.push_back(end - position);
      for (; position < end; ++position)
        ++at;
    }
  }
  const CodePage codePage = workspace.codePage;
  // The first part is computed on this thread (RunInParts), which moves the progress bar
  // for all of them.
  std::size_t stepped = 0;
  const auto catchUp = [&](std::size_t ownDone) {
    std::size_t done = ownDone;
    for (std::size_t k = 1; k < partCount; ++k)
      done += parts[k].done.load(std::memory_order_relaxed);
    for (; stepped < done; ++stepped)
      workspace.host.StepProgress();
  };
  RunInParts(partCount, [&](std::size_t k) {
    PartNames& names = parts[k];
    if (k == 0) {
      ComputePart(inputs, codePage, starts[0], counts[0], names, [&](std::size_t done) {
        if (done % 1024 == 0)
          catchUp(done);
      });
      return;
    }
    ComputePart(inputs, codePage, starts[k], counts[k], names, [&names](std::size_t done) {
      if (done % 1024 == 0)
        names.done.store(done, std::memory_order_relaxed);
    });
    names.done.store(counts[k], std::memory_order_relaxed);
  });
  catchUp(counts[0]);

  const auto firstInvalid = std::find_if(parts.begin(), parts.end(), [](const PartNames& names) {
    return names.invalidAt != PartNames::kNoRow;
  });
  if (firstInvalid != parts.end()) {
    error = firstInvalid->error;
    // As in the loop above: with a conditional no row changes; without one, the rows
    // before the first that did not read change as they do there.
    if (TriedBeforeAnyChange(inputs))
      return false;
  }
  std::size_t written = 0;
  for (const PartNames& names : parts)
    written += names.bytes.size();
  workspace.fileList.ReserveNewNames(written);
  for (std::size_t k = 0; k < partCount; ++k) {
    const PartNames& names = parts[k];
    RowsInScope::iterator at = starts[k];
    std::size_t offset = 0;
    for (std::size_t i = 0; i < counts[k]; ++i, ++at) {
      if (i == names.invalidAt)
        return false;
      const std::uint32_t length = names.lengths[i];
      if (length == PartNames::kKept)
        continue;
      const std::string_view name(names.bytes.data() + offset, length);
      offset += length;
      const FileList::Row row = *at;
      row.SetNewName(name);
      row.SetStatus(name == row.title() ? RowStatus::kNone : RowStatus::kReady);
    }
  }
  return firstInvalid == parts.end();
}

}  // namespace

void PreviewRegexReplace(Workspace& workspace, const OperationWorker& /*worker*/) {
  RegexReplaceList(workspace, PatternSplit());
}

void RegexReplaceList(Workspace& workspace, const PatternSplit& split) {
  const ReplaceInputs inputs = workspace.replaceInputs->ReplaceInputsNow();
  if (inputs.find.empty())
    return;
  const BytePattern pattern(inputs.find, !inputs.matchCase);
  // The dialog has just written "Use RegEx Rename"; a pattern that changes nothing
  // because it does not compile says so.
  if (!pattern.valid())
    workspace.host.SetStatusText("Use RegEx Rename - invalid pattern: " + pattern.error(), false);
  RowsInScope rows = workspace.ScopedRows();
  workspace.host.ResetProgress(rows.size());
  std::string error;
  const std::size_t parts = PartsFor(rows.size(), split);
  bool readable = true;
  if (pattern.valid() && parts > 1) {
    readable = RegexReplaceInParts(workspace, rows, inputs, parts, error);
  } else {
    NameReplacer replacer(pattern, inputs, workspace.codePage);
    readable =
        RegexReplaceRows(rows, replacer, error, [&workspace] { workspace.host.StepProgress(); });
  }
  if (!readable)
    workspace.host.SetStatusText("Use RegEx Rename - invalid replacement: " + error, false);
  workspace.host.RepaintList();
}

bool TentativeRegexReplace(const TentativeRows::Part& rows, const ReplaceInputs& inputs,
                           CodePage codePage, std::string& error) {
  if (inputs.find.empty())
    return true;
  // A pattern of its own: a compiled pattern keeps its match data, so no two threads
  // can share one.
  const BytePattern pattern(inputs.find, !inputs.matchCase);
  NameReplacer replacer(pattern, inputs, codePage);
  return RegexReplaceRows(rows, replacer, error, [] {});
}

}  // namespace tamsor
