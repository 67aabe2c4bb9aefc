// Recipes: what is read, what is refused (with the line and the field), what is written
// reads back the same, and the steps a window takes are recorded as a recipe.
#include "recipes/recipe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recipes/recipe_files.h"
#include "recipes/recipe_steps.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"
#include "transforms/add_text.h"

namespace tamsor::test {
namespace {

// The other fields keep their defaults, so a test sets just those its kind of step uses.
RecipeStep Step(StepKind kind) {
  RecipeStep step;
  step.kind = kind;
  return step;
}

TEST(RecipeTest, ReadsEveryKindOfStepWithItsFields) {
  // The raw string needs its own delimiter because the pattern "([0-9]+)" contains a parenthesis
  // followed by a quote, which would end a plain R"( string too early.
  const RecipeRead read = ParseRecipe(R"toml(# a comment
version = 1

[[step]]
kind = "replace"
find = "IMG_"
replacement = "Photo_"
match_case = true
scope = "name"

[[step]]
kind = "regex"
pattern = "([0-9]+)"
replacement = "#$1"
groups = true

[[step]]
kind = "delete_name"

[[step]]
kind = "head"
text = "x_"

[[step]]
kind = "tail"
text = "_y"

[[step]]
kind = "date"
source = "modified"

[[step]]
kind = "number"
start = -5
step = 10
digits = "auto"
separator = ". "
position = "before_extension"
skip_folders = true

[[step]]
kind = "case"
case = "title"
part = "both"
remove_accents = true
)toml");
  ASSERT_TRUE(read.recipe) << RecipeProblemText(read.problem);
  const std::vector<RecipeStep>& steps = read.recipe->steps;
  // Fatal, because the checks below index the steps up to 7.
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0].kind, StepKind::kReplace);
  EXPECT_EQ(steps[0].replace.find, "IMG_");
  EXPECT_EQ(steps[0].replace.replacement, "Photo_");
  EXPECT_TRUE(steps[0].replace.matchCase);
  EXPECT_EQ(steps[0].replace.scope, ReplaceScope::kNameOnly);
  EXPECT_EQ(steps[1].kind, StepKind::kRegex);
  EXPECT_TRUE(steps[1].replace.groupReferences);
  // match_case and scope are absent from this step, so these two lines check the defaults: case
  // doesn't count, and the whole name is searched.
  EXPECT_FALSE(steps[1].replace.matchCase);
  EXPECT_EQ(steps[1].replace.scope, ReplaceScope::kWhole);
  EXPECT_EQ(steps[2].kind, StepKind::kDeleteName);
  EXPECT_EQ(steps[3].text, "x_");
  EXPECT_EQ(steps[4].kind, StepKind::kTail);
  EXPECT_EQ(steps[5].dateSource, DateSource::kModified);
  EXPECT_EQ(steps[5].text, "_%Y-%m-%d");  // the dialog's proposed format
  EXPECT_EQ(steps[6].numbering.start, -5);
  EXPECT_EQ(steps[6].numbering.step, 10);
  EXPECT_EQ(steps[6].numbering.digits, NumberingOptions::kAutoDigits);
  EXPECT_EQ(steps[6].numbering.separator, ". ");
  EXPECT_EQ(steps[6].numbering.position, NumberPosition::kBeforeExtension);
  EXPECT_TRUE(steps[6].numbering.skipFolders);
  EXPECT_EQ(steps[7].caseOptions,
            (CaseOptions{LetterCase::kTitle, CasePart::kNameAndExtension, true}));
}

// `line` counts from 1 and `field` is the key as written in the file. It is empty when the text
// isn't TOML at all, since no field has been reached then.
struct Refusal {
  const char* text;
  std::size_t line;
  const char* field;
  const char* message;  // a part of the message
};

TEST(RecipeTest, RefusesWhatItCannotReadNamingTheLineAndTheField) {
  const Refusal cases[] = {
      {"version = 1\n[[step]\nkind = \"head\"\n", 2, "", "not TOML"},
      {"kind = \"head\"\n", 1, "version", "missing"},
      {"version = \"1\"\n", 1, "version", "expected a whole number, found a text"},
      {"version = 2\n", 1, "version", "newer than this program reads"},
      {"version = 1\ncolour = \"red\"\n", 2, "colour", "unknown field"},
      {"version = 1\nstep = 3\n", 2, "step", "[[step]]"},
      {"version = 1\n\n[[step]]\nkind = \"rename\"\n", 4, "kind", "unknown value 'rename'"},
      {"version = 1\n\n[[step]]\ntext = \"x\"\n", 3, "kind", "missing"},
      {"version = 1\n[[step]]\nkind = \"head\"\n", 2, "text", "missing"},
      {"version = 1\n[[step]]\nkind = \"head\"\ntext = 5\n", 4, "text",
       "expected a text, found a whole number"},
      {"version = 1\n[[step]]\nkind = \"head\"\ntext = \"x\"\nfind = \"y\"\n", 5, "find",
       "unknown field for a step of kind 'head'"},
      {"version = 1\n[[step]]\nkind = \"replace\"\nfind = \"a\"\nreplacement = \"b\"\n"
       "scope = \"nmae\"\n",
       6, "scope", "unknown value 'nmae' (whole, name or extension)"},
      {"version = 1\n[[step]]\nkind = \"regex\"\npattern = \"(a\"\nreplacement = \"\"\n", 4,
       "pattern", "missing closing parenthesis at offset 2"},
      {"version = 1\n[[step]]\nkind = \"number\"\ndigits = 19\n", 4, "digits", "0 to 18"},
      {"version = 1\n[[step]]\nkind = \"number\"\nstart = 1000000000\n", 4, "start",
       "out of range"},
      {"version = 1\n[[step]]\nkind = \"number\"\nstep = 1.5\n", 4, "step",
       "a number with a fraction"},
      {"version = 1\n[[step]]\nkind = \"case\"\ncase = \"camel\"\n", 4, "case",
       "upper, lower, title or sentence"},
      {"version = 1\n[[step]]\nkind = \"case\"\ncase = \"upper\"\nremove_accents = \"yes\"\n", 5,
       "remove_accents", "true or false"},
      {"version = 1\n[[step]]\nkind = \"date\"\nsource = \"yesterday\"\n", 4, "source",
       "today, modified or photo"},
      {"version = 1\n[[step]]\nkind = \"head\"\ntext = \"a\\u0000b\"\n", 4, "text", "NUL"},
      {"version = 1\n[[step]]\nkind = \"head\"\ntext_bytes = \"%G1\"\n", 4, "text_bytes",
       "two hex digits"},
      {"version = 1\n[[step]]\nkind = \"head\"\ntext = \"a\"\ntext_bytes = \"b\"\n", 5,
       "text_bytes", "not both"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.text);
    const RecipeRead read = ParseRecipe(c.text);
    ASSERT_FALSE(read.recipe);
    EXPECT_EQ(read.problem.line, c.line);
    EXPECT_EQ(read.problem.field, c.field);
    // Looks for a part of the message, so the wording around it can change without breaking the
    // table. The line and the field must match exactly.
    EXPECT_NE(read.problem.message.find(c.message), std::string::npos) << read.problem.message;
  }
  // A head text longer than a name can be.
  const RecipeRead longText = ParseRecipe("version = 1\n[[step]]\nkind = \"head\"\ntext = \"" +
                                          std::string(256, 'a') + "\"\n");
  ASSERT_FALSE(longText.recipe);
  EXPECT_EQ(RecipeProblemText(longText.problem),
            "line 4: field 'text': the text is 256 bytes long, longer than 255");
  // More than the size cap is not even parsed.
  const RecipeRead huge = ParseRecipe(std::string(kMostRecipeBytes + 1, '#'));
  ASSERT_FALSE(huge.recipe);
  EXPECT_NE(huge.problem.message.find("longer than"), std::string::npos);
}

TEST(RecipeTest, WhatIsWrittenReadsBackTheSameBytesIncludingNonUtf8) {
  Recipe recipe;
  RecipeStep replace = Step(StepKind::kReplace);
  // The first two bytes are not UTF-8 and TOML text must be, so this value has to take the percent
  // form. The quote, the backslash and the percent sign test its escapes: a literal % must become
  // %25 to read back as itself.
  replace.replace = {"\xb0\xa1 \"quoted\" \\ %", "tab\there\nline", true, false,
                     ReplaceScope::kExtensionOnly};
  RecipeStep regex = Step(StepKind::kRegex);
  regex.replace = {"(?<n>[0-9]+)", "${n}\\U$1", false, true, ReplaceScope::kNameOnly};
  RecipeStep head = Step(StepKind::kHead);
  head.text = "\xff\xfe_";
  RecipeStep date = Step(StepKind::kDate);
  date.dateSource = DateSource::kPhoto;
  date.text = "_%Y%m%d_%H%M";
  RecipeStep number = Step(StepKind::kNumber);
  number.numbering = {7, -2, 4, "\xe3\x80\x80", NumberPosition::kBeforeExtension, true};
  RecipeStep changeCase = Step(StepKind::kCase);
  changeCase.caseOptions = {LetterCase::kSentence, CasePart::kExtension, true};
  recipe.steps = {
      replace, regex,     Step(StepKind::kDeleteName), head, Step(StepKind::kTail), date,
      number,  changeCase};
  // Index 4 is the tail step. Its text is valid UTF-8 beyond ASCII, which must survive the trip as
  // well.
  recipe.steps[4].text = "é";

  const std::string text = RecipeText(recipe);
  // The key changes along with the form: "find_bytes" holds the percent form and "find" plain
  // text. The reader tells them apart by the key, so a % in plain text needs no escape.
  EXPECT_NE(text.find("find_bytes = \"%B0%A1%20%22quoted%22%20%5C%20%25\""), std::string::npos)
      << text;
  EXPECT_NE(text.find("text_bytes = \"%FF%FE_\""), std::string::npos) << text;
  // A tab and a line break are valid UTF-8, so this value keeps its plain key and uses TOML's own
  // escapes.
  EXPECT_NE(text.find("replacement = \"tab\\there\\nline\""), std::string::npos) << text;
  const RecipeRead read = ParseRecipe(text);
  ASSERT_TRUE(read.recipe) << RecipeProblemText(read.problem) << "\n" << text;
  EXPECT_EQ(*read.recipe, recipe);
}

TEST(RecipeTest, FilesAreFoundByNameInTheFolderOrByPath) {
  // A bare name is looked up in the recipe folder with .toml added. A slash or a .toml ending
  // makes it a path, taken from the working folder unless it is absolute. With no recipe folder, a
  // bare name gives an empty path.
  EXPECT_EQ(RecipePath("tidy", "/w", "/c/recipes"), "/c/recipes/tidy.toml");
  EXPECT_EQ(RecipePath("tidy.toml", "/w", "/c/recipes"), "/w/tidy.toml");
  EXPECT_EQ(RecipePath("./tidy", "/w", "/c/recipes"), "/w/./tidy");
  EXPECT_EQ(RecipePath("/r/tidy", "/w", "/c/recipes"), "/r/tidy");
  EXPECT_EQ(RecipePath("tidy", "/w", ""), "");

  TempDir dir;
  Recipe recipe;
  recipe.steps = {Step(StepKind::kDeleteName)};
  // Neither "made" nor "below" exists yet; writing the file has to create both.
  const std::string path = dir / "made/below/r.toml";
  EXPECT_EQ(WriteRecipeFile(path, recipe), "");
  const RecipeFileRead read = ReadRecipeFile(path);
  ASSERT_TRUE(read.recipe) << read.problem;
  EXPECT_EQ(*read.recipe, recipe);
  // Names are listed without their .toml, in the form RecipePath takes for a bare name.
  EXPECT_EQ(RecipeNames(dir / "made/below"), std::vector<std::string>{"r"});

  dir.WriteFile("bad.toml", "version = 1\n[[step]]\nkind = \"swap\"\n");
  // The problem text starts with the file's path, then gives the line and field as for a parsed
  // text. A file that can't be read gives the system's error in their place.
  EXPECT_EQ(ReadRecipeFile(dir / "bad.toml").problem,
            dir /
                "bad.toml: line 3: field 'kind': unknown value 'swap' (replace, regex, "
                "delete_name, head, tail, date, number or case)");
  EXPECT_EQ(ReadRecipeFile(dir / "none.toml").problem,
            dir / "none.toml: No such file or directory");
  EXPECT_EQ(ReadRecipeFile(dir.path()).problem, dir.path() + ": Is a directory");
}

class RecorderTest : public EngineTest {};

TEST_F(RecorderTest, TheStepsAWindowTakesAreRecordedUntilApplyOrCancel) {
  TempDir dir;
  Drop({dir.WriteFile("a.txt")});
  RecipeRecorder recorder;
  // The recorder is told of an operation before it runs, while the inputs still stand as the
  // dialog left them.
  const auto take = [&](OperationCode code) {
    recorder.Saw(code, workspace);
    Run({code});
  };
  inputs.replace = {"a", "b", true, false, ReplaceScope::kNameOnly};
  take(OperationCode::kPreviewReplace);
  // The dialog's proposal is a finished date, but the recorder keeps the format "_%Y-%m-%d", so a
  // recipe replayed on another day gives that day's date.
  inputs.addedText = TodayDateText();  // as the dialog proposes it
  inputs.dateSource = DateSource::kToday;
  take(OperationCode::kPreviewAddDate);
  // Text that differs from the proposal is taken literally. A recipe's date text is a format, so
  // the percent sign is recorded doubled and comes out single again on replay.
  inputs.addedText = "100%";  // typed over it
  take(OperationCode::kPreviewAddDate);
  workspace.numbering.digits = 3;
  take(OperationCode::kPreviewNumbering);
  ASSERT_EQ(recorder.recipe().steps.size(), 4u);
  EXPECT_EQ(recorder.recipe().steps[0].replace.find, "a");
  EXPECT_EQ(recorder.recipe().steps[1].text, "_%Y-%m-%d");
  EXPECT_EQ(recorder.recipe().steps[2].text, "100%%");
  EXPECT_EQ(recorder.recipe().steps[3].numbering.digits, 3);

  const std::string recorded = NewNames()[0];
  // Step by step: "a" becomes "b", then the date with its leading underscore, then "100%", then
  // "001_" in front. The expected text already has that underscore in "001_b_", so substr(1) drops
  // it from the date.
  EXPECT_EQ(recorded, "001_b_" + TodayDateText().substr(1) + "100%.txt");
  // Copied before the cancel, which empties the recorder's recipe.
  const Recipe taken = recorder.recipe();
  Run({OperationCode::kCancelPreview});
  recorder.Saw(OperationCode::kCancelPreview, workspace);
  EXPECT_TRUE(recorder.recipe().steps.empty());

  // Replayed after a trip through its file, the recipe gives the same name.
  const RecipeRead read = ParseRecipe(RecipeText(taken));
  ASSERT_TRUE(read.recipe) << RecipeProblemText(read.problem);
  // Puts the settings back to their defaults so that the replay gets its values from the recipe
  // alone. The cancel above has already dropped the earlier previews, so the steps start from
  // "a.txt" again and must arrive at the same name.
  workspace.numbering = {};
  inputs = {};
  for (const RecipeStep& step : read.recipe->steps)
    Run({PrepareStep(step, inputs, workspace.numbering, std::time(nullptr))});
  EXPECT_EQ(NewNames()[0], recorded);
}

}  // namespace
}  // namespace tamsor::test
