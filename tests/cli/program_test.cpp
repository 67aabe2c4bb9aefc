// tamsor-rename run as a program, on real folders: it gives the very names the window's
// operations give for the same steps, as options and as a recipe; an Apply of either
// is undone by the other; the output's three forms keep every byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/output.h"
#include "commit/last_apply.h"
#include "recipes/recipe.h"
#include "recipes/recipe_files.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "transforms/add_text.h"

namespace tamsor::test {
namespace {

// Runs the built program with `arguments` in `folder`, with the state and config folders
// of the test.
Ran RunInHome(const std::vector<std::string>& arguments, const std::string& folder,
              const std::string& home) {
  // Recipes the tests write under home/config and journals they read under home/state are the ones
  // the program sees, because both XDG variables point there. A test that leaves one out would
  // fall back on the folders of whoever runs it.
  return RunProgram(TAMSOR_RENAME, arguments, folder,
                    {{"XDG_STATE_HOME", home + "/state"},
                     {"XDG_CONFIG_HOME", home + "/config"},
                     {"LC_ALL", "C.UTF-8"}});
}

// The NUL form's rows: three fields each.
std::vector<std::vector<std::string>> NulRows(const std::string& out) {
  // Reads up to each NUL, so tabs, newlines and bytes that are not UTF-8 stay in their field. For
  // "a\0b\0c\0" the start moves 0, 2, 4 and then 6, which is the size, and leaves three fields and
  // one row.
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find('\0', at);
    // NUL ends a field here rather than separating two, so the last one needs it as well. A tail
    // without it is reported and dropped, and the break keeps npos + 1 from wrapping round to 0.
    if (end == std::string::npos) {
      ADD_FAILURE() << "a field without its NUL";
      break;
    }
    fields.push_back(out.substr(at, end - at));
    at = end + 1;
  }
  // An EXPECT, since the fatal ASSERT form needs a function that returns void. The loop below
  // copes with a wrong count by itself: i + 2 < size leaves out an incomplete last row.
  EXPECT_EQ(fields.size() % 3, 0u);
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i + 2 < fields.size(); i += 3)
    rows.push_back({fields[i], fields[i + 1], fields[i + 2]});
  return rows;
}

// Puts the window's engine, which EngineTest runs inside the test, beside the built program, which
// runs as a process of its own. Both work on the same real files in `items`, so their names can be
// compared directly.
class ProgramTest : public EngineTest {
 protected:
  ProgramTest() {
    // Names of every kind the steps treat apart: extensions, none, a folder, a hidden
    // name, upper case, accents, Hangul, bytes that are not UTF-8, a space.
    for (const char* name :
         {"IMG_0001.jpg", "IMG_0002.JPG", "notes", ".hidden.txt", "Résumé final.DOCX",
          "사진 12.png", "caf\xe9 \xff.txt", "archive.tar.gz", "a b c.txt"})
      paths.push_back(items.WriteFile(name));
    // The tenth item and the one folder; the results that say "Success : 10" count on it. It comes
    // last, so a numbering that skips folders leaves no gap among the nine files before it.
    paths.push_back(items.MakeDir("Folder.d"));
  }

  // The working folder is `items`, so a test may name an item as plain "notes" and expect its full
  // path in the output.
  Ran Program(std::vector<std::string> arguments) {
    return RunInHome(arguments, items.path(), home.path());
  }

  // What the window gives: the inputs put where its dialogs put them, each operation
  // run through the runner as a dialog's OK runs it.
  std::vector<std::string> AsTheWindow(const std::vector<RecipeStep>& steps) {
    // The list is emptied and filled again from the disk, so the previews of an earlier case don't
    // run on into this one. Within one call the steps build on each other: each Run works on the
    // new names the one before it left.
    workspace.fileList.clear();
    Drop(paths);
    for (const RecipeStep& step : steps) {
      // Set for each step whatever its kind; a step that replaces nothing just carries the default
      // options here. The other inputs are set in the branch that uses them.
      inputs.replace = step.replace;
      switch (step.kind) {
        case StepKind::kReplace:
          Run({OperationCode::kPreviewReplace});
          break;
        case StepKind::kRegex:
          Run({OperationCode::kPreviewRegexReplace});
          break;
        case StepKind::kDeleteName:
          Run({OperationCode::kPreviewDeleteName});
          break;
        case StepKind::kHead:
        case StepKind::kTail:
          inputs.addedText = step.text;
          Run({step.kind == StepKind::kHead ? OperationCode::kPreviewAddHead
                                            : OperationCode::kPreviewAddTail});
          break;
        case StepKind::kDate:
          // For today's date the window gets the finished text while the program gets a format, so
          // a today step has to use the format the dialog proposes, "_%Y-%m-%d", for the two to
          // agree. The other sources hand over the format itself.
          inputs.dateSource = step.dateSource;
          // Today's date as the dialog proposes it; the others' format as typed.
          inputs.addedText = step.dateSource == DateSource::kToday ? TodayDateText() : step.text;
          Run({OperationCode::kPreviewAddDate});
          break;
        case StepKind::kNumber:
          workspace.numbering = step.numbering;
          Run({OperationCode::kPreviewNumbering});
          break;
        case StepKind::kCase:
          inputs.caseOptions = step.caseOptions;
          Run({OperationCode::kPreviewChangeCase});
          break;
      }
    }
    return NewNames();
  }

  // A row is path, new name and status, so index 1 is the new name. The rows come in the order the
  // items were given, which lets callers compare the result with NewNames() position by position.
  std::vector<std::string> NewNamesOf(const Ran& ran) {
    std::vector<std::string> names;
    for (const auto& row : NulRows(ran.out))
      names.push_back(row[1]);
    return names;
  }

  // The names before any step: what follows the last slash of each path, in the order of `paths`.
  std::vector<std::string> Items() const {
    std::vector<std::string> names;
    for (const std::string& path : paths)
      names.push_back(path.substr(path.rfind('/') + 1));
    return names;
  }

  // Kept apart from `items`, so that journals and recipes don't turn up in the folder listings the
  // tests compare.
  TempDir home;
  TempDir items;
  // Full paths in the order the constructor makes them. The window's drop and the program's
  // arguments both use this order, and numbering depends on it.
  std::vector<std::string> paths;
};

// The text matters to the head, tail and date kinds; for a date it is the format. Steps of other
// kinds leave it empty, as the comparison with a recipe read back from a file needs.
RecipeStep Step(StepKind kind, std::string text = {}) {
  RecipeStep step;
  step.kind = kind;
  step.text = std::move(text);
  return step;
}
// Serves both the plain and the pattern kind, which share one set of options. The braces fill it
// by position: find, replacement, match case, group references, scope.
RecipeStep Replace(StepKind kind, std::string find, std::string replacement, bool matchCase,
                   bool groups, ReplaceScope scope) {
  RecipeStep step = Step(kind);
  step.replace = {std::move(find), std::move(replacement), matchCase, groups, scope};
  return step;
}
RecipeStep Number(NumberingOptions options) {
  RecipeStep step = Step(StepKind::kNumber);
  step.numbering = std::move(options);
  return step;
}
RecipeStep Case(CaseOptions options) {
  RecipeStep step = Step(StepKind::kCase);
  step.caseOptions = options;
  return step;
}
RecipeStep Date(DateSource source, std::string format) {
  RecipeStep step = Step(StepKind::kDate, std::move(format));
  step.dateSource = source;
  return step;
}

// `steps` and `options` must say the same thing down to the defaults, because the recipe saved
// from the options is compared with `steps` field by field and not just by the names it gives.
struct SameNamesCase {
  const char* what;
  std::vector<RecipeStep> steps;
  std::vector<std::string> options;  // the same steps as the program's options
};

TEST_F(ProgramTest, GivesTheWindowsNamesForTheSameStepsAsOptionsAndAsARecipe) {
  // Some cases turn on a detail. With --match-case "(j)(p)" finds .jpg but not .JPG. Without
  // --groups "#$1" stays as typed, so IMG_0001.jpg becomes IMG_#$1.jpg. "100,-7" counts down 100,
  // 93, 86 and reaches 100 - 8 * 7 = 44 at the ninth file, with the folder skipped.
  const std::vector<SameNamesCase> cases = {
      {"plain replace, any case",
       {Replace(StepKind::kReplace, "img", "pic", false, false, ReplaceScope::kWhole)},
       {"--replace", "img", "pic"}},
      {"plain replace, case counts, name only",
       {Replace(StepKind::kReplace, "IMG", "x", true, false, ReplaceScope::kNameOnly)},
       {"--replace", "IMG", "x", "--match-case", "--scope", "name"}},
      {"pattern with groups, extension only",
       {Replace(StepKind::kRegex, "(j)(p)", "\\U$2$1", true, true, ReplaceScope::kExtensionOnly)},
       {"--regex", "(j)(p)", "\\U$2$1", "--groups", "--match-case", "--scope", "extension"}},
      {"pattern, literal replacement",
       {Replace(StepKind::kRegex, "[0-9]+", "#$1", false, false, ReplaceScope::kWhole)},
       {"--regex", "[0-9]+", "#$1"}},
      {"delete name, then head",
       {Step(StepKind::kDeleteName), Step(StepKind::kHead, "n_")},
       {"--delete-name", "--head", "n_"}},
      {"head and tail, bytes not UTF-8",
       {Step(StepKind::kHead, "\xb0\xa1_"), Step(StepKind::kTail, " (1)")},
       {"--head", "\xb0\xa1_", "--tail", " (1)"}},
      {"today's date", {Date(DateSource::kToday, "_%Y-%m-%d")}, {"--date", "today", "_%Y-%m-%d"}},
      {"modification date",
       {Date(DateSource::kModified, "_%Y%m%d_%H%M")},
       {"--date", "modified", "_%Y%m%d_%H%M"}},
      {"numbering, defaults", {Number({})}, {"--number", "1"}},
      {"numbering, every option",
       {Number({100, -7, NumberingOptions::kAutoDigits, " - ", NumberPosition::kBeforeExtension,
                true})},
       {"--number", "100,-7,auto,end,skip-folders", "--separator", " - "}},
      {"title case of both parts, accents removed",
       {Case({LetterCase::kTitle, CasePart::kNameAndExtension, true})},
       {"--case", "title,both,remove-accents"}},
      {"everything in a row",
       {Replace(StepKind::kReplace, " ", "_", false, false, ReplaceScope::kWhole),
        Case({LetterCase::kUpper, CasePart::kName, false}),
        Number({1, 1, 3, "_", NumberPosition::kFront, false}), Step(StepKind::kTail, "~"),
        Case({LetterCase::kSentence, CasePart::kExtension, false})},
       {"--replace", " ", "_", "--case", "upper", "--number", "1,1,3", "--tail", "~", "--case",
        "sentence,extension"}},
  };
  for (const SameNamesCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> window = AsTheWindow(c.steps);
    ASSERT_EQ(window.size(), paths.size());
    // Guards against an empty proof: if the steps changed nothing, the comparisons below would
    // hold even for a program that ignored its options.
    EXPECT_NE(window, Items()) << "the steps should change some name";

    std::vector<std::string> arguments = c.options;
    // The NUL form gives the names back byte for byte, with no escapes to undo before they are
    // compared with the window's.
    arguments.push_back("-0");
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    const Ran asOptions = Program(arguments);
    EXPECT_EQ(asOptions.err, "");
    EXPECT_EQ(NewNamesOf(asOptions), window);

    Recipe recipe;
    recipe.steps = c.steps;
    // Written where the program looks up a recipe by its bare name, which is why "--recipe case"
    // finds it. Each pass writes over the file of the pass before.
    ASSERT_EQ(WriteRecipeFile(home / "config/tamsor-renamer/recipes/case.toml", recipe), "");
    std::vector<std::string> byRecipe = {"--recipe", "case", "-0"};
    byRecipe.insert(byRecipe.end(), paths.begin(), paths.end());
    const Ran asRecipe = Program(byRecipe);
    EXPECT_EQ(asRecipe.err, "");
    EXPECT_EQ(NewNamesOf(asRecipe), window);

    // And the recipe the program saves from the options is the same recipe.
    std::vector<std::string> save = c.options;
    // No items are given, so saving a recipe has to work without any. From the second case on,
    // saved.toml already exists and must be replaced, or the comparison below would read the
    // earlier case's steps.
    save.insert(save.end(), {"--save-recipe", "saved"});
    EXPECT_EQ(Program(save).status, 0);
    const RecipeFileRead saved = ReadRecipeFile(home / "config/tamsor-renamer/recipes/saved.toml");
    // Stops the test here when nothing was read, since the next line dereferences the optional.
    ASSERT_TRUE(saved.recipe) << saved.problem;
    EXPECT_EQ(*saved.recipe, recipe);
  }
}

TEST_F(ProgramTest, TheDryRunPrintsEachRowAndExitsOneOnAClash) {
  // Without --apply the program only shows what it would do. Items are given by relative name and
  // printed with their full path.
  const Ran ran = Program({"--head", "x_", "IMG_0001.jpg", "notes"});
  EXPECT_EQ(ran.status, 0);
  // The operator / just puts the folder and a slash before the text, and binds tighter than +, so
  // a whole output line can follow it: path, tab, new name, tab, status.
  EXPECT_EQ(ran.out,
            items / "IMG_0001.jpg\tx_IMG_0001.jpg\tReady\n" + items / "notes\tx_notes\tReady\n");
  EXPECT_EQ(items.List().size(), paths.size());  // nothing renamed

  // Takes the name that "notes" would get. The clash belongs to that row alone: "a b c.txt" is
  // still Ready and has no "reason" field, yet the exit status is 1 for the run and the error
  // stream stays empty.
  items.WriteFile("x_notes");
  const Ran clash = Program({"--head", "x_", "--json", "notes", "a b c.txt"});
  EXPECT_EQ(clash.status, 1);
  EXPECT_EQ(clash.out,
            "{\"path\":\"" + items / "notes" +
                "\",\"new_name\":\"x_notes\",\"status\":\"Clash\",\"reason\":\"An item of "
                "that name already exists: " +
                items / "x_notes" + "\"}\n{\"path\":\"" + items / "a b c.txt" +
                "\",\"new_name\":\"x_a b c.txt\",\"status\":\"Ready\"}\n");
  EXPECT_EQ(clash.err, "");
}

TEST_F(ProgramTest, JsonKeepsEveryByteAsPythonsSurrogateEscapeReadsIt) {
  const struct {
    std::string bytes;
    std::string json;
  } cases[] = {
      {"plain", "plain"},
      {"tab\there \"q\" \\ \n\r\x01\x7f", "tab\\there \\\"q\\\" \\\\ \\n\\r\\u0001\x7f"},
      {"caf\xc3\xa9 \xec\x82\xac", "caf\xc3\xa9 \xec\x82\xac"},
      {"caf\xe9 \xff\xfe", "caf\\udce9 \\udcff\\udcfe"},
      {"\xed\xa0\x80", "\\udced\\udca0\\udc80"},  // an encoded surrogate is no UTF-8
      {"\xe2\x82", "\\udce2\\udc82"},             // cut short
  };
  for (const auto& c : cases) {
    std::string out;
    // Adds the escaped text without quotes around it, so the expected strings have none either.
    cli::AppendJsonString(out, c.bytes);
    EXPECT_EQ(out, c.json) << c.bytes;
  }
  const Ran ran = Program({"--json", "--tail", "\xff", "caf\xe9 \xff.txt"});
  EXPECT_EQ(ran.out,
            "{\"path\":\"" + items / "caf\\udce9 \\udcff.txt" +
                "\",\"new_name\":\"caf\\udce9 \\udcff\\udcff.txt\",\"status\":\"Ready\"}\n");
}

TEST_F(ProgramTest, AnApplyOfEitherIsUndoneByTheOther) {
  const std::vector<std::string> before = items.List();
  const std::string journals = home / "state/tamsor-renamer";

  // The window applies; the program takes it back.
  workspace.journalFolder = journals;
  // Renames all ten items inside the test process, with the journal in the folder where the
  // program looks for its own. That shared journal is all the program has to go on for the undo.
  Drop(paths);
  inputs.addedText = "w_";
  Run({OperationCode::kPreviewAddHead});
  Run({OperationCode::kApplyRenames});
  // The undo below needs a full Apply to take back, so anything less ends the test here.
  ASSERT_EQ(host.status, "Result - Success : 10, Fail : 0, Skip : 0");
  EXPECT_NE(items.List(), before);
  const Ran undo = Program({"--undo"});
  EXPECT_EQ(undo.status, 0) << undo.err;
  // The summary goes to the error stream, which leaves standard output to the rows.
  EXPECT_EQ(undo.err, "tamsor-rename: Result - Success : 10, Fail : 0, Skip : 0\n");
  EXPECT_EQ(items.List(), before);

  // The program applies; the window, started anew, finds it in the journal and takes it
  // back.
  std::vector<std::string> apply = {"--tail", "_c", "--apply"};
  apply.insert(apply.end(), paths.begin(), paths.end());
  const Ran applied = Program(apply);
  EXPECT_EQ(applied.status, 0) << applied.err;
  EXPECT_EQ(applied.err, "tamsor-rename: Result - Success : 10, Fail : 0, Skip : 0\n");
  EXPECT_TRUE(applied.out.starts_with(items / "IMG_0001.jpg\tIMG_0001_c.jpg\tSuccess\n"))
      << applied.out;
  EXPECT_NE(items.List(), before);
  // Clears what the window remembers of its own Apply. The undo must then rest on the record found
  // in the journal, which the program wrote from another process.
  workspace.fileList.clear();
  workspace.lastApply.reset();
  LastApplyFound found = FindLastApply(journals, std::time(nullptr));
  ASSERT_TRUE(found.record) << found.problem;
  workspace.lastApply = std::move(found.record);
  Run({OperationCode::kUndoApply});
  EXPECT_EQ(host.status, "Result - Success : 10, Fail : 0, Skip : 0");
  EXPECT_EQ(items.List(), before);

  // Each Apply is undone once.
  const Ran again = Program({"--undo"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "tamsor-rename: nothing to undo\n");
}

// The history as the window's: two Applies listed newest first, each --undo taking back
// the newest not yet taken back, as Ctrl+Z does, and the list then saying so.
TEST_F(ProgramTest, TheHistoryListsTheAppliesAndUndoGoesBackOneAtATime) {
  const std::vector<std::string> before = items.List();
  ASSERT_EQ(Program({"--head", "a_", "--apply", "notes"}).status, 0);
  // Renames "a_notes", the result of the first Apply, so the two can only be taken back in reverse
  // order.
  ASSERT_EQ(Program({"--tail", "_b", "--apply", "a_notes", "archive.tar.gz"}).status, 0);
  // Leaves out each line's first field and joins the other three with spaces. For
  // "T\t2\t/d/\ttaken back" the tabs are at 1, 3 and 7, which gives "2 /d/ taken back". The local
  // `items` hides the fixture's folder inside the lambda.
  const auto lines = [](const std::string& out) {
    std::vector<std::string> states;
    std::size_t at = 0;
    while (at < out.size()) {
      const std::size_t end = out.find('\n', at);
      const std::string line = out.substr(at, end - at);
      const std::size_t items = line.find('\t');
      const std::size_t folders = line.find('\t', items + 1);
      const std::size_t state = line.find('\t', folders + 1);
      states.push_back(line.substr(items + 1, folders - items - 1) + " " +
                       line.substr(folders + 1, state - folders - 1) + " " +
                       line.substr(state + 1));
      at = end + 1;
    }
    return states;
  };
  const std::string folder = items.path() + "/";  // as the journal names a folder
  const Ran listed = Program({"--history"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // The second Apply, with its two items, comes first.
  EXPECT_EQ(lines(listed.out), (std::vector<std::string>{"2 " + folder + " can be taken back",
                                                         "1 " + folder + " can be taken back"}));

  EXPECT_EQ(Program({"--undo"}).status, 0);
  // One undo takes back just the newer Apply, so "notes" still has the name the first one gave it.
  EXPECT_TRUE(std::filesystem::exists(items / "a_notes"));
  EXPECT_EQ(Program({"--undo"}).status, 0);
  EXPECT_EQ(items.List(), before);
  // An undone Apply stays in the list with its state changed; it isn't removed.
  EXPECT_EQ(
      lines(Program({"--history"}).out),
      (std::vector<std::string>{"2 " + folder + " taken back", "1 " + folder + " taken back"}));
  // An item makes no sense with --history. Status 2 sets a wrong command line apart from the 1 of
  // a clash, a failed row or nothing to undo.
  EXPECT_EQ(Program({"--history", "notes"}).status, 2);
}

TEST_F(ProgramTest, AnApplyThatFailsARowRenamesTheRestAndExitsOne) {
  // Blocks the new name of "notes". An Apply goes on past the failed row, so the second item is
  // renamed, and the status of the first carries the reason after "Fail: ".
  items.WriteFile("x_notes");
  const Ran ran = Program({"--head", "x_", "--apply", "-0", "notes", "a b c.txt"});
  EXPECT_EQ(ran.status, 1);
  const auto rows = NulRows(ran.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{
                         items / "notes", "x_notes",
                         "Fail: An item of that name already exists: " + items / "x_notes"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{items / "a b c.txt", "x_a b c.txt", "Success"}));
  EXPECT_TRUE(Exists(items / "notes"));
  EXPECT_TRUE(Exists(items / "x_a b c.txt"));
}

TEST_F(ProgramTest, ItemsComeFromAFolderWalkOrAListAsTheWindowAddsThem) {
  items.WriteFile("Folder.d/inner.jpg");
  // The pattern takes in IMG_0002.JPG as well, so case doesn't count. The folder given as "."
  // stays in the printed paths as "/./", and Folder.d contributes its file but no row of its own.
  const Ran walked = Program({"--recursive", "--include", "*.jpg", "--head", "x_", "."});
  EXPECT_EQ(walked.out, items / "./Folder.d/inner.jpg\tx_inner.jpg\tReady\n" +
                            items / "./IMG_0001.jpg\tx_IMG_0001.jpg\tReady\n" +
                            items / "./IMG_0002.JPG\tx_IMG_0002.JPG\tReady\n");

  // The empty line in the middle is passed over, and relative paths count from the working folder.
  items.WriteFile("list", "notes\n\nFolder.d/inner.jpg\n");
  const Ran listed = Program({"--files-from", "list", "--tail", "_l"});
  EXPECT_EQ(listed.out,
            items / "notes\tnotes_l\tReady\n" + items / "Folder.d/inner.jpg\tinner_l.jpg\tReady\n");
  // The explicit length carries the string past its inner NUL, where a plain literal would end. It
  // counts 10 bytes, the NUL and the 5 of "notes", so the last name is read without a closing NUL.
  items.WriteFile("list0", std::string("caf\xe9 \xff.txt\0notes\0", 16));
  const Ran listed0 = Program({"--files-from", "list0", "--from0", "--tail", "_l", "-0"});
  EXPECT_EQ(NewNamesOf(listed0), (std::vector<std::string>{"caf\xe9 \xff_l.txt", "notes_l"}));
}

// --from-list gives the names the window's import gives, in its place among the steps:
// one name a line for the items in order, or old path<TAB>new name lines, every byte
// kept; a line that names no item is said and left out.
TEST_F(ProgramTest, NewNamesComeFromAListInTheirPlaceAmongTheSteps) {
  // A listed name replaces the whole name, extension included. The head added before it is
  // therefore lost, while the tail after it lands on the new name: "x_IMG_0001.jpg" becomes
  // "first.jpg" and then "first_2.jpg".
  items.WriteFile("names", "first.jpg\ncaf\xe9 second.txt\n");
  const Ran lines =
      Program({"--head", "x_", "--from-list", "names", "--tail", "_2", "IMG_0001.jpg", "notes"});
  EXPECT_EQ(lines.status, 0) << lines.err;
  EXPECT_EQ(lines.out, items / "IMG_0001.jpg\tfirst_2.jpg\tReady\n" + items / "notes" +
                           "\tcaf\xe9 second_2.txt\tReady\n");

  items.WriteFile("paths", items / "notes" + "\tN.md\n" + items / "gone.txt" + "\tG.txt\n");
  // Items are matched by path here, not by order: "notes" comes second but gets the first line's
  // name. The line for gone.txt is counted in the message and doesn't change the exit status.
  const Ran byPath = Program({"--from-list", "paths", "IMG_0001.jpg", "notes", "--apply"});
  EXPECT_EQ(byPath.status, 0) << byPath.err;
  EXPECT_NE(byPath.err.find("--from-list': " + items / "paths" + ": 1 line names no row"),
            std::string::npos)
      << byPath.err;
  EXPECT_TRUE(std::filesystem::exists(items / "N.md"));
  EXPECT_TRUE(std::filesystem::exists(items / "IMG_0001.jpg"));  // named by no line
}

}  // namespace
}  // namespace tamsor::test
