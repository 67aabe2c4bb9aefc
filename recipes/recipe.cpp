/*
 * Turns recipes, ordered lists of renaming steps, into TOML text and back, and checks steps
 * against fixed limits. Parsing goes from the TOML tree through a reader that marks the keys it
 * has taken, so that a leftover key is refused as unknown; the first fault is thrown and becomes
 * the problem in the result. Writing goes through the same word tables as reading, so a word added
 * there works both ways, while field names are spelled out separately in reader and writer and
 * must be kept alike. The text and pattern checks serve both the reader and the check of a step
 * that comes from no document.
 */
#include "recipes/recipe.h"

#include <toml++/toml.h>

#include <array>
#include <charconv>
#include <exception>
#include <set>
#include <utility>

#include "platform/ascii.h"
#include "platform/code_page.h"
#include "transforms/item_date.h"
#include "transforms/regex_replace.h"

namespace tamsor {
namespace {

// ---- names ---------------------------------------------------------------------

template <typename Value, std::size_t N>
struct Names {
  // N is written out by hand at each table: too small does not compile, but too large leaves
  // entries with an empty name and a zero value, which an empty text would then match.
  std::array<std::pair<Value, std::string_view>, N> entries;

  // A value without an entry gives an empty name, which the writer would put out as an empty
  // string, so a new enumerator needs its row in the table.
  std::string_view Of(Value value) const {
    for (const auto& [v, name] : entries) {
      if (v == value)
        return name;
    }
    return {};
  }
  // The match is exact, letter case included: "Replace" is not "replace".
  std::optional<Value> Named(std::string_view name) const {
    for (const auto& [v, n] : entries) {
      if (n == name)
        return v;
    }
    return std::nullopt;
  }
  // "whole, name or extension"
  std::string List() const {
    std::string list;
    // The separator goes before an entry, and before the last one it is " or ": with two entries
    // the result is "front or before_extension", with no comma.
    for (std::size_t i = 0; i < N; ++i) {
      if (i > 0)
        list += i + 1 == N ? " or " : ", ";
      list += entries[i].second;
    }
    return list;
  }
};

// These words are what stands in saved recipes. Renaming one makes existing files with the old
// word unreadable, as the reader knows no aliases.
constexpr Names<StepKind, 8> kKinds{{{
    {StepKind::kReplace, "replace"},
    {StepKind::kRegex, "regex"},
    {StepKind::kDeleteName, "delete_name"},
    {StepKind::kHead, "head"},
    {StepKind::kTail, "tail"},
    {StepKind::kDate, "date"},
    {StepKind::kNumber, "number"},
    {StepKind::kCase, "case"},
}}};
constexpr Names<ReplaceScope, 3> kScopes{{{
    {ReplaceScope::kWhole, "whole"},
    {ReplaceScope::kNameOnly, "name"},
    {ReplaceScope::kExtensionOnly, "extension"},
}}};
constexpr Names<DateSource, 3> kSources{{{
    {DateSource::kToday, "today"},
    {DateSource::kModified, "modified"},
    {DateSource::kPhoto, "photo"},
}}};
constexpr Names<LetterCase, 4> kCases{{{
    {LetterCase::kUpper, "upper"},
    {LetterCase::kLower, "lower"},
    {LetterCase::kTitle, "title"},
    {LetterCase::kSentence, "sentence"},
}}};
// "name" and "extension" are also words of the scope table but stand for another type here, so a
// word has meaning only together with its field.
constexpr Names<CasePart, 3> kParts{{{
    {CasePart::kName, "name"},
    {CasePart::kExtension, "extension"},
    {CasePart::kNameAndExtension, "both"},
}}};
constexpr Names<NumberPosition, 2> kPositions{{{
    {NumberPosition::kFront, "front"},
    {NumberPosition::kBeforeExtension, "before_extension"},
}}};

// The word in the file. NumberingOptions::kAutoDigits is the number that stands for it in memory,
// which is why that one is written qualified below.
constexpr std::string_view kAutoDigits = "auto";

// ---- checks shared by the reader and CheckStep -----------------------------------

std::optional<RecipeProblem> Problem(std::string_view field, std::string message) {
  return RecipeProblem{0, std::string(field), std::move(message)};
}

// The length is counted in bytes, not characters, and on the decoded text: "%E9" in a recipe
// counts as one byte. A NUL can arrive through an escape in either spelling of a field, so it is
// looked for here, after decoding.
std::optional<RecipeProblem> CheckText(std::string_view field, std::string_view text,
                                       std::size_t most) {
  if (text.find('\0') != std::string_view::npos)
    return Problem(field, "a text may not hold a NUL byte");
  if (text.size() > most) {
    return Problem(field, "the text is " + std::to_string(text.size()) +
                              " bytes long, longer than " + std::to_string(most));
  }
  return std::nullopt;
}

// Compiles the pattern only to learn whether it can be, and drops the result. The match-case
// choice goes into the compilation, so `matchCase` must be set before this is called.
std::optional<RecipeProblem> CheckPattern(const RecipeStep& step) {
  if (step.replace.find.empty())
    return Problem("pattern", "the pattern is empty");
  const BytePattern pattern(step.replace.find, !step.replace.matchCase);
  if (!pattern.valid())
    return Problem("pattern", "the pattern does not compile: " + pattern.error());
  return std::nullopt;
}

// ---- percent-escaped bytes -----------------------------------------------------------

bool Plain(unsigned char byte) {
  // '%' must be escaped for the decoding to be unambiguous. Leaving out the quote and the
  // backslash means that the result passes through Quoted unchanged, and leaving out the space
  // keeps blanks at either end visible.
  return byte > 0x20 && byte < 0x7F && byte != '%' && byte != '"' && byte != '\\';
}

// The result is printable ASCII whatever the bytes were, so it can stand in a TOML file, which
// must be UTF-8. The byte 0xE9 becomes "%E9": the high half 14 picks 'E', the low half 9 picks
// '9'.
std::string PercentBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    // Where char is signed, a byte from 0x80 up is negative, and shifting it would give an index
    // before the start of kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (Plain(byte)) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

// More lenient than the writer: a character other than '%' is taken as it is, even one that
// PercentBytes would have escaped, so a recipe typed by hand may hold plain spaces here.
std::optional<std::string> FromPercentBytes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it, while
    // "%41" passes with 2 < 3 and gives 'A'.
    if (i + 2 >= text.size())
      return std::nullopt;
    const int high = platform::HexDigitValue(text[i + 1]);
    const int low = platform::HexDigitValue(text[i + 2]);
    if (high < 0 || low < 0)
      return std::nullopt;
    out += static_cast<char>((high << 4) | low);
    // Skips the two digits; the loop's own step skips the '%'.
    i += 2;
  }
  return out;
}

// ---- TOML output ---------------------------------------------------------------------

// A TOML basic string of valid UTF-8 text.
std::string Quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

// Text that is not UTF-8 goes under another key, `find_bytes` instead of `find`, so that the
// reader knows from the key alone whether to undo percent escapes. A '%' in ordinary text
// therefore needs no escaping.
void WriteText(std::string& out, std::string_view field, std::string_view bytes) {
  out += field;
  if (IsUtf8(bytes)) {
    out += " = ";
    out += Quoted(bytes);
  } else {
    out += "_bytes = ";
    out += Quoted(PercentBytes(bytes));
  }
  out += '\n';
}

// Writes the name without escaping, so it is only for the fixed words of this program; text from
// the user goes through WriteText.
void WriteName(std::string& out, std::string_view field, std::string_view name) {
  out += field;
  out += " = \"";
  out += name;
  out += "\"\n";
}

void WriteBool(std::string& out, std::string_view field, bool value) {
  out += field;
  out += value ? " = true\n" : " = false\n";
}

void WriteNumber(std::string& out, std::string_view field, std::int64_t value) {
  out += field;
  out += " = ";
  out += std::to_string(value);
  out += '\n';
}

// ---- TOML input ----------------------------------------------------------------------

struct Refused {
  // Owns its strings: the parsed document, into which a key's name may point, is destroyed while
  // the exception travels to ParseRecipe.
  RecipeProblem problem;
};

// Being marked as never returning, it lets the readers below use a node or value right after the
// check that refuses its absence.
[[noreturn]] void Refuse(std::size_t line, std::string_view field, std::string message) {
  throw Refused{RecipeProblem{line, std::string(field), std::move(message)}};
}

std::size_t LineOf(const toml::node& node) {
  return node.source().begin.line;
}

// Worded to follow "found" in a message. The default takes in TOML's date, time and date-time
// types.
std::string_view TypeName(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string:
      return "a text";
    case toml::node_type::integer:
      return "a whole number";
    case toml::node_type::floating_point:
      return "a number with a fraction";
    case toml::node_type::boolean:
      return "true or false";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::table:
      return "a table";
    default:
      return "a date or time";
  }
}

// The fields of one table, each taken once; what is left over was not known.
class Fields {
 public:
  // Keeps a reference to the table, which must outlive this object. The line is that of the table
  // itself, used when a field is missing and there is no node to point at.
  Fields(const toml::table& table, std::size_t line) : table_(table), line_(line) {}

  // Marks the key as known even if its value is refused later. Each lookup has to go through here;
  // a key read straight from the table would be reported by NoOthers as unknown.
  const toml::node* Find(std::string_view name) {
    const toml::node* node = table_.get(name);
    if (node != nullptr)
      taken_.insert(std::string(name));
    return node;
  }

  // Looks for both spellings of the field and gives the decoded bytes. nullopt comes back only for
  // an absent field that is not required, so callers may dereference the result of a required one.
  // A field that is present but empty gives an empty text, not nullopt, and so does not fall back
  // to the caller's default.
  std::optional<std::string> Text(std::string_view name, std::size_t most, bool required) {
    const std::string bytesName = std::string(name) + "_bytes";
    const toml::node* plain = Find(name);
    const toml::node* bytes = Find(bytesName);
    if (plain != nullptr && bytes != nullptr)
      Refuse(LineOf(*bytes), bytesName,
             "give either '" + std::string(name) + "' or '" + bytesName + "', not both");
    std::string value;
    std::string_view field = name;
    const toml::node* node = plain != nullptr ? plain : bytes;
    if (node == nullptr) {
      if (required)
        Refuse(line_, name, "missing: this kind of step needs it");
      return std::nullopt;
    }
    if (!node->is_string())
      Refuse(LineOf(*node), node == plain ? name : bytesName,
             "expected a text, found " + std::string(TypeName(*node)));
    value = **node->as_string();
    // True only for the escaped spelling: with both present the call has already been refused, and
    // `node` is not null here.
    if (node == bytes) {
      field = bytesName;
      std::optional<std::string> decoded = FromPercentBytes(value);
      if (!decoded)
        Refuse(LineOf(*node), bytesName, "a '%' must be followed by two hex digits");
      value = std::move(*decoded);
    }
    if (const auto problem = CheckText(field, value, most))
      Refuse(LineOf(*node), field, problem->message);
    return value;
  }

  std::optional<bool> Bool(std::string_view name) {
    const toml::node* node = Find(name);
    if (node == nullptr)
      return std::nullopt;
    if (!node->is_boolean())
      Refuse(LineOf(*node), name, "expected true or false, found " + std::string(TypeName(*node)));
    return **node->as_boolean();
  }

  // Both bounds are allowed values. Absence gives nullopt and leaves the default to the caller,
  // and a number with a fraction is refused even when it is whole, such as 1.0.
  std::optional<std::int64_t> Number(std::string_view name, std::int64_t lowest,
                                     std::int64_t highest) {
    const toml::node* node = Find(name);
    if (node == nullptr)
      return std::nullopt;
    if (!node->is_integer())
      Refuse(LineOf(*node), name, "expected a whole number, found " + std::string(TypeName(*node)));
    const std::int64_t value = **node->as_integer();
    if (value < lowest || value > highest) {
      Refuse(LineOf(*node), name,
             std::to_string(value) + " is out of range (" + std::to_string(lowest) + " to " +
                 std::to_string(highest) + ")");
    }
    return value;
  }

  // A missing field and an unknown word both list the allowed words, taken from the same table as
  // the lookup. As with Text, a required choice that returns holds a value.
  template <typename Value, std::size_t N>
  std::optional<Value> Choice(std::string_view name, const Names<Value, N>& names, bool required) {
    const toml::node* node = Find(name);
    if (node == nullptr) {
      if (required)
        Refuse(line_, name, "missing: one of " + names.List());
      return std::nullopt;
    }
    if (!node->is_string())
      Refuse(LineOf(*node), name,
             "expected one of " + names.List() + ", found " + std::string(TypeName(*node)));
    const std::string& value = **node->as_string();
    const std::optional<Value> chosen = names.Named(value);
    if (!chosen)
      Refuse(LineOf(*node), name, "unknown value '" + value + "' (" + names.List() + ")");
    return chosen;
  }

  // Every key not taken is unknown to this kind of step.
  void NoOthers(std::string_view kind) const {
    // Has to run after the last read of the table, since whatever has not been asked for by then
    // counts as unknown. Only the first leftover is reported, in the table's own order of keys.
    for (const auto& [key, node] : table_) {
      if (!taken_.contains(std::string(key.str()))) {
        Refuse(
            LineOf(node), key.str(),
            "unknown field" +
                (kind.empty() ? std::string() : " for a step of kind '" + std::string(kind) + "'"));
      }
    }
  }

 private:
  const toml::table& table_;
  std::size_t line_;
  std::set<std::string, std::less<>> taken_;
};

// Serves both the plain and the regex step, which store their search text in the same member,
// `find`, under different keys in the file.
void ReadReplace(Fields& fields, RecipeStep& step, bool pattern) {
  step.replace.find = *fields.Text(pattern ? "pattern" : "find", kMostPatternBytes, true);
  step.replace.replacement = fields.Text("replacement", kMostPatternBytes, true).value_or("");
  step.replace.matchCase = fields.Bool("match_case").value_or(false);
  // Asked for only in a regex step, so `groups` in a plain replace step stays untaken and is
  // refused.
  if (pattern)
    step.replace.groupReferences = fields.Bool("groups").value_or(false);
  step.replace.scope = fields.Choice("scope", kScopes, false).value_or(ReplaceScope::kWhole);
}

// `options` arrives with its defaults, and each absent field keeps the one it has.
void ReadNumbering(Fields& fields, NumberingOptions& options) {
  const std::int64_t largest = NumberingOptions::kLargestValue;
  options.start = fields.Number("start", -largest, largest).value_or(options.start);
  options.step = fields.Number("step", -largest, largest).value_or(options.step);
  // Read by hand because two types are accepted, a whole number or the word "auto". The range is
  // tested on the 64-bit value before the cast to int, so a huge number is refused and not cut
  // down to a small one.
  if (const toml::node* digits = fields.Find("digits")) {
    if (digits->is_string() && **digits->as_string() == kAutoDigits) {
      options.digits = NumberingOptions::kAutoDigits;
    } else if (digits->is_integer() && **digits->as_integer() >= 0 &&
               **digits->as_integer() <= NumberingOptions::kMostDigits) {
      options.digits = static_cast<int>(**digits->as_integer());
    } else {
      Refuse(LineOf(*digits), "digits",
             "expected a whole number from 0 to " + std::to_string(NumberingOptions::kMostDigits) +
                 ", or \"auto\"");
    }
  }
  options.separator = fields.Text("separator", kMostNameBytes, false).value_or(options.separator);
  options.position = fields.Choice("position", kPositions, false).value_or(options.position);
  options.skipFolders = fields.Bool("skip_folders").value_or(options.skipFolders);
}

RecipeStep ReadStep(const toml::table& table, std::size_t line) {
  Fields fields(table, line);
  RecipeStep step;
  // Read first, as the kind decides which other fields are asked for, and with that which ones are
  // unknown.
  const std::optional<StepKind> kind = fields.Choice("kind", kKinds, true);
  step.kind = *kind;
  switch (step.kind) {
    case StepKind::kReplace:
      ReadReplace(fields, step, false);
      break;
    case StepKind::kRegex:
      ReadReplace(fields, step, true);
      // Comes after ReadReplace, which has filled in the pattern and its match-case choice. One of
      // the two keys surely exists by then, because the pattern is required, so the lookup for the
      // line number cannot give null.
      if (const auto problem = CheckPattern(step))
        Refuse(LineOf(*table.get(table.contains("pattern") ? "pattern" : "pattern_bytes")),
               problem->field, problem->message);
      break;
    case StepKind::kDeleteName:
      // Takes no field besides its kind, so anything else in the table is refused below.
      break;
    case StepKind::kHead:
    case StepKind::kTail:
      step.text = *fields.Text("text", kMostNameBytes, true);
      break;
    case StepKind::kDate:
      step.dateSource = *fields.Choice("source", kSources, true);
      // The date format shares the `text` member with the head and tail steps. The source has no
      // default, while the format has one.
      step.text = fields.Text("format", kMostNameBytes, false).value_or(kDefaultDateFormat);
      break;
    case StepKind::kNumber:
      ReadNumbering(fields, step.numbering);
      break;
    case StepKind::kCase:
      step.caseOptions.letterCase = *fields.Choice("case", kCases, true);
      step.caseOptions.part = fields.Choice("part", kParts, false).value_or(CasePart::kName);
      step.caseOptions.removeAccents = fields.Bool("remove_accents").value_or(false);
      break;
  }
  fields.NoOthers(kKinds.Of(step.kind));
  return step;
}

Recipe ReadRecipe(const toml::table& document) {
  Fields fields(document, 1);
  // Settled before any step is read, so that a recipe of a newer version is reported as such and
  // not by the first field this reader doesn't know.
  const toml::node* version = fields.Find("version");
  if (version == nullptr)
    Refuse(1, "version", "missing: a recipe begins with 'version = 1'");
  if (!version->is_integer())
    Refuse(LineOf(*version), "version",
           "expected a whole number, found " + std::string(TypeName(*version)));
  if (const std::int64_t number = **version->as_integer(); number != Recipe::kVersion) {
    Refuse(LineOf(*version), "version",
           number > Recipe::kVersion
               ? "version " + std::to_string(number) + " is newer than this program reads (" +
                     std::to_string(Recipe::kVersion) + ")"
               : "unknown version " + std::to_string(number));
  }
  Recipe recipe;
  // A document without steps is valid and gives an empty recipe.
  if (const toml::node* steps = fields.Find("step")) {
    const toml::array* array = steps->as_array();
    if (array == nullptr || !array->is_array_of_tables())
      Refuse(LineOf(*steps), "step", "expected steps written as [[step]] tables");
    // Checked before the first step is read, so no work is spent on a list that will be refused.
    if (array->size() > kMostRecipeSteps)
      Refuse(LineOf(*steps), "step", "more than " + std::to_string(kMostRecipeSteps) + " steps");
    for (const toml::node& node : *array)
      recipe.steps.push_back(ReadStep(*node.as_table(), LineOf(node)));
  }
  // The empty kind makes the message say only "unknown field", as this is the top level and not a
  // step.
  fields.NoOthers({});
  return recipe;
}

}  // namespace

// Compares only the members that the kind uses. A step may carry leftovers in the others, a text
// in a numbering step for example, and still equal one without them.
bool operator==(const RecipeStep& a, const RecipeStep& b) {
  const auto replaceEqual = [](const ReplaceInputs& x, const ReplaceInputs& y) {
    return x.find == y.find && x.replacement == y.replacement && x.matchCase == y.matchCase &&
           x.groupReferences == y.groupReferences && x.scope == y.scope;
  };
  if (a.kind != b.kind)
    return false;
  switch (a.kind) {
    case StepKind::kReplace:
    case StepKind::kRegex:
      return replaceEqual(a.replace, b.replace);
    case StepKind::kDeleteName:
      return true;
    case StepKind::kHead:
    case StepKind::kTail:
      return a.text == b.text;
    case StepKind::kDate:
      return a.text == b.text && a.dateSource == b.dateSource;
    case StepKind::kNumber:
      return a.numbering == b.numbering;
    case StepKind::kCase:
      return a.caseOptions == b.caseOptions;
  }
  // Reached only by a kind that has no case above; such steps are unequal even to themselves.
  return false;
}

std::string RecipeProblemText(const RecipeProblem& problem) {
  std::string text;
  if (problem.line > 0)
    text += "line " + std::to_string(problem.line) + ": ";
  if (!problem.field.empty())
    text += "field '" + problem.field + "': ";
  text += problem.message;
  return text;
}

RecipeRead ParseRecipe(std::string_view text) {
  RecipeRead read;
  // Tested before parsing, so the size of what the TOML parser is given is bounded.
  if (text.size() > kMostRecipeBytes) {
    read.problem.message =
        "the recipe is longer than " + std::to_string(kMostRecipeBytes) + " bytes";
    return read;
  }
  try {
    const toml::table document = toml::parse(text);
    // Assigned only once the whole document has been read: a fault in the fifth step leaves none
    // of the first four in the result.
    read.recipe = ReadRecipe(document);
  } catch (const toml::parse_error& error) {
    // Syntax errors come from the TOML parser with a line but no field. Faults in the content
    // arrive as Refused, complete with both where they are known.
    read.problem.line = error.source().begin.line;
    read.problem.message = "not TOML: " + std::string(error.description());
  } catch (const Refused& refused) {
    read.problem = refused.problem;
  }
  return read;
}

// Writes the fields of a step even where they equal the reader's defaults, so that a saved recipe
// keeps its meaning should a default change. Nothing is checked here: a text beyond the limits is
// written as it is and then refused by ParseRecipe.
std::string RecipeText(const Recipe& recipe) {
  std::string out =
      "# A recipe of Tamsor Renamer: the preview steps, in the order they run.\n"
      "# Run it with: tamsor-rename --recipe FILE PATH...  (see tamsor-rename(1))\n"
      "version = " +
      std::to_string(Recipe::kVersion) + "\n";
  for (const RecipeStep& step : recipe.steps) {
    out += "\n[[step]]\n";
    WriteName(out, "kind", kKinds.Of(step.kind));
    switch (step.kind) {
      case StepKind::kReplace:
      case StepKind::kRegex:
        WriteText(out, step.kind == StepKind::kRegex ? "pattern" : "find", step.replace.find);
        WriteText(out, "replacement", step.replace.replacement);
        // Left out for a plain replace step, where the reader would refuse the key.
        if (step.kind == StepKind::kRegex)
          WriteBool(out, "groups", step.replace.groupReferences);
        WriteBool(out, "match_case", step.replace.matchCase);
        WriteName(out, "scope", kScopes.Of(step.replace.scope));
        break;
      case StepKind::kDeleteName:
        break;
      case StepKind::kHead:
      case StepKind::kTail:
        WriteText(out, "text", step.text);
        break;
      case StepKind::kDate:
        WriteName(out, "source", kSources.Of(step.dateSource));
        WriteText(out, "format", step.text);
        break;
      case StepKind::kNumber:
        WriteNumber(out, "start", step.numbering.start);
        WriteNumber(out, "step", step.numbering.step);
        // The in-memory number for automatic digits must not reach the file; the word stands for
        // it there.
        if (step.numbering.digits == NumberingOptions::kAutoDigits)
          WriteName(out, "digits", kAutoDigits);
        else
          WriteNumber(out, "digits", step.numbering.digits);
        WriteText(out, "separator", step.numbering.separator);
        WriteName(out, "position", kPositions.Of(step.numbering.position));
        WriteBool(out, "skip_folders", step.numbering.skipFolders);
        break;
      case StepKind::kCase:
        WriteName(out, "case", kCases.Of(step.caseOptions.letterCase));
        WriteName(out, "part", kParts.Of(step.caseOptions.part));
        WriteBool(out, "remove_accents", step.caseOptions.removeAccents);
        break;
    }
  }
  return out;
}

// Applies the reader's limits to a step that was not read from a recipe, and gives the first
// problem found, without a line. Members that the kind does not use are not looked at.
std::optional<RecipeProblem> CheckStep(const RecipeStep& step) {
  switch (step.kind) {
    case StepKind::kReplace:
      if (auto problem = CheckText("find", step.replace.find, kMostPatternBytes))
        return problem;
      return CheckText("replacement", step.replace.replacement, kMostPatternBytes);
    case StepKind::kRegex:
      // The length and NUL checks come before the compilation, so an overlong pattern is never
      // handed to the regex engine.
      if (auto problem = CheckText("pattern", step.replace.find, kMostPatternBytes))
        return problem;
      if (auto problem = CheckText("replacement", step.replace.replacement, kMostPatternBytes))
        return problem;
      return CheckPattern(step);
    case StepKind::kDeleteName:
      return std::nullopt;
    case StepKind::kHead:
    case StepKind::kTail:
      return CheckText("text", step.text, kMostNameBytes);
    case StepKind::kDate:
      return CheckText("format", step.text, kMostNameBytes);
    case StepKind::kNumber: {
      const NumberingOptions& options = step.numbering;
      const std::int64_t largest = NumberingOptions::kLargestValue;
      if (options.start < -largest || options.start > largest)
        return Problem("start", std::to_string(options.start) + " is out of range (" +
                                    std::to_string(-largest) + " to " + std::to_string(largest) +
                                    ")");
      if (options.step < -largest || options.step > largest)
        return Problem("step", std::to_string(options.step) + " is out of range (" +
                                   std::to_string(-largest) + " to " + std::to_string(largest) +
                                   ")");
      // The automatic value is let through on its own, before the range test that applies to real
      // digit counts.
      if (options.digits != NumberingOptions::kAutoDigits &&
          (options.digits < 0 || options.digits > NumberingOptions::kMostDigits))
        return Problem("digits", std::to_string(options.digits) + " is out of range (0 to " +
                                     std::to_string(NumberingOptions::kMostDigits) + ", or auto)");
      return CheckText("separator", options.separator, kMostNameBytes);
    }
    case StepKind::kCase:
      return std::nullopt;
  }
  return std::nullopt;
}

// This and the functions below give other code the words that recipes use, so that both keep to
// one spelling. The name of a listed value leads back to that value; an unknown word gives
// nullopt.
std::string_view StepKindName(StepKind kind) {
  return kKinds.Of(kind);
}
std::optional<StepKind> StepKindNamed(std::string_view name) {
  return kKinds.Named(name);
}
std::string_view ScopeName(ReplaceScope scope) {
  return kScopes.Of(scope);
}
std::optional<ReplaceScope> ScopeNamed(std::string_view name) {
  return kScopes.Named(name);
}
std::string_view DateSourceName(DateSource source) {
  return kSources.Of(source);
}
std::optional<DateSource> DateSourceNamed(std::string_view name) {
  return kSources.Named(name);
}
std::string_view LetterCaseName(LetterCase letterCase) {
  return kCases.Of(letterCase);
}
std::optional<LetterCase> LetterCaseNamed(std::string_view name) {
  return kCases.Named(name);
}
// Has to use its own table: the part for both is "both", a word that the replace scopes do not
// have.
std::string_view CasePartName(CasePart part) {
  return kParts.Of(part);
}
std::optional<CasePart> CasePartNamed(std::string_view name) {
  return kParts.Named(name);
}
std::string_view PositionName(NumberPosition position) {
  return kPositions.Of(position);
}
std::optional<NumberPosition> PositionNamed(std::string_view name) {
  return kPositions.Named(name);
}

}  // namespace tamsor
