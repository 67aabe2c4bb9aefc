#pragma once

// A recipe: the preview steps taken on a list, each with the inputs its dialog gave, kept
// as a small TOML file that a person can read and edit. The window records the steps it
// takes (RecipeRecorder, recipe_steps.h) and saves them; the window and tamsor-rename
// run them again as previews on another list, through the very operations a click runs,
// so that the bytes are the same.
//
//   # comments are allowed anywhere
//   version = 1
//
//   [[step]]
//   kind = "replace"            # plain find and replace
//   find = "IMG_"
//   replacement = "Photo_"
//   match_case = false          # optional, false: ASCII letters match either case
//   scope = "whole"             # optional: whole, name or extension
//
//   [[step]]
//   kind = "regex"              # pattern replace (PCRE2, bytes)
//   pattern = "([0-9]+)"
//   replacement = "#$1"
//   groups = true               # optional, false: the replacement is literal
//   match_case = true           # optional, as above
//   scope = "name"              # optional, as above
//
//   [[step]]
//   kind = "delete_name"        # keeps the extension only
//
//   [[step]]
//   kind = "head"               # or "tail"
//   text = "x_"
//
//   [[step]]
//   kind = "date"
//   source = "modified"         # today, modified or photo
//   format = "_%Y-%m-%d"        # optional, strftime; today's date is written with it too
//
//   [[step]]
//   kind = "number"             # every field optional, the defaults shown
//   start = 1
//   step = 1
//   digits = 0                  # 0 to 18, or "auto"
//   separator = "_"
//   position = "front"          # front or before_extension
//   skip_folders = false
//
//   [[step]]
//   kind = "case"
//   case = "title"              # upper, lower, title or sentence
//   part = "name"               # optional: name, extension or both
//   remove_accents = false      # optional
//
// Texts are bytes. A text field holds UTF-8 text; a text that is not valid UTF-8 is
// written in the field of the same name with "_bytes" after it ("find_bytes"), where
// "%" and two hex digits stand for a byte and every other character for itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/preview_inputs.h"

namespace tamsor {

enum class StepKind : std::uint8_t {
  kReplace,
  kRegex,
  kDeleteName,
  kHead,
  kTail,
  kDate,
  kNumber,
  kCase,
};

// One preview with its inputs; only the fields of its kind count.
struct RecipeStep {
  StepKind kind = StepKind::kHead;
  ReplaceInputs replace;  // kReplace, kRegex (groupReferences: kRegex only)
  // kHead, kTail: the text added. kDate: the strftime format of the date.
  std::string text;
  DateSource dateSource = DateSource::kToday;  // kDate
  NumberingOptions numbering;                  // kNumber
  CaseOptions caseOptions;                     // kCase
};
bool operator==(const RecipeStep& a, const RecipeStep& b);

struct Recipe {
  static constexpr std::int64_t kVersion = 1;
  std::vector<RecipeStep> steps;
  friend bool operator==(const Recipe&, const Recipe&) = default;
};

// The limits a recipe is read within.
inline constexpr std::size_t kMostRecipeBytes = 1 << 20;
inline constexpr std::size_t kMostRecipeSteps = 1000;
// Texts that go into a name as they are (head, tail, the separator, a date's format)
// can never make a name longer than this; the others (find, pattern, replacement) are
// held to kMostPatternBytes.
inline constexpr std::size_t kMostNameBytes = 255;
inline constexpr std::size_t kMostPatternBytes = 4096;

// Why a recipe, or a step's values, were refused: where (the line, from 1; 0 where no
// line is known, as for a step given on a command line) and which field (empty for the
// file as a whole), and what was wrong.
struct RecipeProblem {
  std::size_t line = 0;
  std::string field;
  std::string message;
};
// "line 7: field 'scope': unknown value 'nmae' (whole, name or extension)"; without a
// line or a field, those parts are left out.
std::string RecipeProblemText(const RecipeProblem& problem);

struct RecipeRead {
  std::optional<Recipe> recipe;  // none when refused
  RecipeProblem problem;
};
// Reads a recipe's text (at most kMostRecipeBytes bytes). Anything it does not know or
// that holds a bad value refuses it whole: a syntax error, a missing or newer version, an
// unknown key or step kind, a value of the wrong type or out of range, a pattern that
// does not compile (PCRE2's message and offset), a text with a NUL byte.
RecipeRead ParseRecipe(std::string_view text);

// The recipe as TOML that ParseRecipe reads back to the same steps, every field written.
std::string RecipeText(const Recipe& recipe);

// What is wrong with a step's values, as ParseRecipe would say it without the line; none
// when they are good. The field is the recipe's name for it ("scope", "digits").
std::optional<RecipeProblem> CheckStep(const RecipeStep& step);

// The names of a kind and of the enumerated values, as recipes write them.
std::string_view StepKindName(StepKind kind);
std::optional<StepKind> StepKindNamed(std::string_view name);
std::string_view ScopeName(ReplaceScope scope);
std::optional<ReplaceScope> ScopeNamed(std::string_view name);
std::string_view DateSourceName(DateSource source);
std::optional<DateSource> DateSourceNamed(std::string_view name);
std::string_view LetterCaseName(LetterCase letterCase);
std::optional<LetterCase> LetterCaseNamed(std::string_view name);
std::string_view CasePartName(CasePart part);
std::optional<CasePart> CasePartNamed(std::string_view name);
std::string_view PositionName(NumberPosition position);
std::optional<NumberPosition> PositionNamed(std::string_view name);

}  // namespace tamsor
