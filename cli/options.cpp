/*
 * Turns the words of the command line into one Request, or into a Request holding an error line,
 * and builds the help and version texts. One pass over the arguments collects paths, steps and
 * settings, with small readers for the comma-separated values of --number and --case. A list of
 * origins grows beside the steps, so that a modifier can find the step it changes and a bad value
 * can be blamed on its option. Checks that need the whole line, such as the steps' values and
 * clashing actions, wait until the pass is over. The first problem found ends the parsing.
 */
#include "cli/options.h"

#include <charconv>
#include <cstddef>
#include <utility>

#include "core/path_arguments.h"
#include "program_info.h"
#include "recipes/recipe_files.h"

namespace tamsor::cli {
namespace {

// Starts from a fresh request, so paths and steps read before the mistake are dropped. The text
// needs no program name in front, because main prints that itself.
Request Refuse(std::string error) {
  Request request;
  request.action = Request::Action::kError;
  request.error = std::move(error);
  return request;
}

// Used to leave the parsing halfway: whatever follows --help or --version is not looked at, while
// a mistake before it is still reported first.
Request Stop(Request::Action action) {
  Request request;
  request.action = action;
  return request;
}

// The number must fill the whole text: "12" gives 12, but "12a" stops before the end and gives
// nothing. So do an empty text and a value that does not fit in 64 bits.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars accepts a minus sign but no plus, so a leading plus is stepped over by hand.
  const auto [at, error] =
      std::from_chars(text.data() + (text.starts_with('+') ? 1 : 0), end, value);
  if (text.empty() || error != std::errc() || at != end)
    return std::nullopt;
  return value;
}

// Empty parts are kept, so that the readers can refuse them: "1,,3" gives "1", "" and "3", and an
// empty text gives one empty part. The parts are views into the caller's text and are good only as
// long as it lives.
std::vector<std::string_view> SplitCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t comma = text.find(',');
    // Without a comma the position is npos, and substr then takes all that is left as the last
    // part.
    parts.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos)
      return parts;
    text.remove_prefix(comma + 1);
  }
}

// --number START[,STEP[,DIGITS]][,front|end][,skip-folders]: an error line, or empty.
std::string ReadNumbering(std::string_view value, NumberingOptions& options) {
  // Counts the numbers read so far, and so tells which place the next one fills. Words do not move
  // the count: "5,front,2" gives start 5 and step 2.
  std::size_t numbers = 0;
  for (const std::string_view part : SplitCommas(value)) {
    if (part == "front") {
      options.position = NumberPosition::kFront;
    } else if (part == "end" || part == "before_extension" || part == "before-extension") {
      options.position = NumberPosition::kBeforeExtension;
    } else if (part == "skip-folders" || part == "skip_folders") {
      options.skipFolders = true;
    } else if (numbers == 2 && part == "auto") {
      // The word auto is accepted only in the third place, after START and STEP; earlier it is no
      // number and ends in the error below. It uses up the place of DIGITS, so a number after it
      // is refused.
      options.digits = NumberingOptions::kAutoDigits;
      ++numbers;
    } else if (const std::optional<std::int64_t> value = WholeNumber(part); value && numbers < 3) {
      // The count goes up as the place is chosen: "10,5,3" passes through case 0, case 1 and then
      // the default with the count at 2. The condition above keeps a fourth number out.
      switch (numbers++) {
        case 0:
          options.start = *value;
          break;
        case 1:
          options.step = *value;
          break;
        default:
          if (*value < 0 || *value > NumberingOptions::kMostDigits)
            return "DIGITS must be from 0 to " + std::to_string(NumberingOptions::kMostDigits) +
                   ", or auto, not '" + std::string(part) + "'";
          // The range was checked on the 64-bit value, before the cast, so a huge number is
          // refused and not cut down to one that looks valid.
          options.digits = static_cast<int>(*value);
          break;
      }
    } else {
      // Empty parts, an auto that comes too early and a fourth number all end here too.
      return "'" + std::string(part) +
             "' is neither a number in its place nor one of front, end, skip-folders "
             "(START,STEP,DIGITS[,front|end][,skip-folders])";
    }
  }
  // Reached with words alone, such as "front,skip-folders". An empty value does not get this far,
  // since its one empty part is refused in the loop.
  if (numbers == 0)
    return "START is missing (START,STEP,DIGITS[,front|end][,skip-folders])";
  // An empty string means success. Fields the value did not mention keep what the options held
  // before the call.
  return {};
}

// --case CASE[,name|extension|both][,remove-accents]
std::string ReadCase(std::string_view value, CaseOptions& options) {
  // Only the first case name is taken as the case; a second one falls through to the later tests.
  // The other words may stand before or after it.
  bool haveCase = false;
  for (const std::string_view part : SplitCommas(value)) {
    if (const auto letterCase = LetterCaseNamed(part); letterCase && !haveCase) {
      options.letterCase = *letterCase;
      haveCase = true;
    } else if (const auto casePart = CasePartNamed(part)) {
      options.part = *casePart;
    } else if (part == "remove-accents" || part == "remove_accents") {
      options.removeAccents = true;
    } else {
      return "'" + std::string(part) +
             "' is not one of upper, lower, title, sentence (then name, extension, both, "
             "remove-accents)";
    }
  }
  if (!haveCase)
    return "the case is missing: upper, lower, title or sentence";
  return {};
}

// Where each step came from, for its error line.
struct Origin {
  std::string option;  // "--regex"; empty for a recipe's step
};

}  // namespace

// The arguments come without the program's own name. The two folders are passed in by the caller,
// not looked up here; recipe files named by --recipe are read from disk during the pass.
Request ParseArguments(const std::vector<std::string>& arguments, std::string_view currentFolder,
                       const std::string& recipeFolder) {
  Request request;
  // Holds one entry for each step, at the same index. Code that adds a step must add an origin
  // too, or lastStep and the check after the loop would look at the wrong entry or past the end.
  std::vector<Origin> origins;
  bool optionsEnded = false;
  // The actions are only noted during the pass and settled after it, so their order on the line
  // does not matter and two of them can be seen to clash.
  bool undo = false;
  bool listRecipes = false;
  bool history = false;
  bool json = false;
  bool nul = false;
  std::string saveRecipe;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The test for an empty argument must come before front(), which needs at least one character.
    // A lone "-" counts as a path here, and after "--" so does everything else, even a name like
    // "--apply".
    if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-") {
      if (argument.empty())
        return Refuse("an empty argument names no file or folder");
      request.paths.push_back(PathFromArgument(argument, currentFolder));
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help" || argument == "-h")
      return Stop(Request::Action::kHelp);
    if (argument == "--version")
      return Stop(Request::Action::kVersion);
    // A true result with an error text means that the option was recognised but could not be used.
    // A false result lets the argument go on to the tests below.
    if (std::string error; ReadWalkOption(arguments, i, request.walk, error)) {
      if (!error.empty())
        return Refuse(std::move(error));
      continue;
    }
    // An option and its values: "--head TEXT" or "--head=TEXT" for one value.
    const std::size_t equals = argument.find('=');
    // The first '=' splits name and value, so "--head=a=b" has the value "a=b". Without one,
    // equals is npos and the name is the whole argument.
    const std::string name = argument.substr(0, equals);
    std::vector<std::string> values;
    // Moves i past the values it takes, so the loop does not read them again as options or paths.
    // Their look does not matter: "--head -x" takes "-x" as the text. When it returns false,
    // nothing was taken.
    const auto take = [&](std::size_t count) -> bool {
      if (equals != std::string::npos) {
        if (count != 1)
          return false;
        values.push_back(argument.substr(equals + 1));
        return true;
      }
      // i is below the size throughout the loop, so the subtraction cannot wrap. At the last
      // argument it gives 0, and any option that needs a value is refused.
      if (arguments.size() - i - 1 < count)
        return false;
      for (std::size_t k = 0; k < count; ++k)
        values.push_back(arguments[++i]);
      return true;
    };
    // The ending about '=' appears only for options with several values: "--replace=a" is told
    // that it needs 2 values, given after it.
    const auto needs = [&](std::size_t count) {
      return Refuse(
          "option '" + name + "' needs " +
          (count == 1 ? std::string("a value") : std::to_string(count) + " values") +
          (equals != std::string::npos && count != 1 ? ", given after it, not after '='" : ""));
    };
    // Options without a value test this along with their name, so "--apply=yes" matches no branch
    // and is refused as unknown.
    const auto flag = [&]() { return equals == std::string::npos; };
    // The step a modifier changes: the last one, when an option made it.
    const auto lastStep = [&](std::initializer_list<StepKind> kinds) -> RecipeStep* {
      // An empty origin marks a step from a recipe, which modifiers must not change. Only the very
      // last step counts: in "--regex a b --head x --groups" it is the head step, so --groups is
      // refused. The pointer returned is good only until another step is added.
      if (request.steps.empty() || origins.back().option.empty())
        return nullptr;
      for (const StepKind kind : kinds) {
        if (request.steps.back().kind == kind)
          return &request.steps.back();
      }
      return nullptr;
    };
    const auto addStep = [&](RecipeStep step) {
      request.steps.push_back(std::move(step));
      origins.push_back({name});
    };

    RecipeStep step;
    if (name == "--replace" || name == "--regex") {
      if (!take(2))
        return needs(2);
      // Both kinds use the same replace fields, which is why --match-case and --scope can serve
      // either of them.
      step.kind = name == "--regex" ? StepKind::kRegex : StepKind::kReplace;
      step.replace.find = values[0];
      step.replace.replacement = values[1];
      addStep(std::move(step));
    } else if (name == "--match-case" && flag()) {
      RecipeStep* last = lastStep({StepKind::kReplace, StepKind::kRegex});
      if (last == nullptr)
        return Refuse("option '--match-case' must follow '--replace' or '--regex'");
      last->replace.matchCase = true;
    } else if (name == "--groups" && flag()) {
      RecipeStep* last = lastStep({StepKind::kRegex});
      if (last == nullptr)
        return Refuse("option '--groups' must follow '--regex'");
      last->replace.groupReferences = true;
    } else if (name == "--scope") {
      if (!take(1))
        return needs(1);
      RecipeStep* last = lastStep({StepKind::kReplace, StepKind::kRegex});
      if (last == nullptr)
        return Refuse("option '--scope' must follow '--replace' or '--regex'");
      const std::optional<ReplaceScope> scope = ScopeNamed(values[0]);
      if (!scope)
        return Refuse("option '--scope': unknown value '" + values[0] +
                      "' (whole, name or extension)");
      last->replace.scope = *scope;
    } else if (name == "--delete-name" && flag()) {
      step.kind = StepKind::kDeleteName;
      addStep(std::move(step));
    } else if (name == "--head" || name == "--tail") {
      if (!take(1))
        return needs(1);
      step.kind = name == "--head" ? StepKind::kHead : StepKind::kTail;
      step.text = values[0];
      addStep(std::move(step));
    } else if (name == "--date") {
      if (!take(2))
        return needs(2);
      const std::optional<DateSource> source = DateSourceNamed(values[0]);
      if (!source)
        return Refuse("option '--date': unknown source '" + values[0] +
                      "' (today, modified or photo)");
      step.kind = StepKind::kDate;
      step.dateSource = *source;
      step.text = values[1];
      addStep(std::move(step));
    } else if (name == "--number") {
      if (!take(1))
        return needs(1);
      step.kind = StepKind::kNumber;
      if (std::string error = ReadNumbering(values[0], step.numbering); !error.empty())
        return Refuse("option '--number': " + error);
      addStep(std::move(step));
    } else if (name == "--separator") {
      if (!take(1))
        return needs(1);
      RecipeStep* last = lastStep({StepKind::kNumber});
      if (last == nullptr)
        return Refuse("option '--separator' must follow '--number'");
      last->numbering.separator = values[0];
    } else if (name == "--case") {
      if (!take(1))
        return needs(1);
      step.kind = StepKind::kCase;
      if (std::string error = ReadCase(values[0], step.caseOptions); !error.empty())
        return Refuse("option '--case': " + error);
      addStep(std::move(step));
    } else if (name == "--recipe") {
      if (!take(1))
        return needs(1);
      const std::string path = RecipePath(values[0], currentFolder, recipeFolder);
      if (path.empty())
        return Refuse("option '--recipe': no recipe folder (set HOME or XDG_CONFIG_HOME), and '" +
                      values[0] + "' is no file path");
      RecipeFileRead read = ReadRecipeFile(path);
      if (!read.recipe)
        return Refuse("recipe " + read.problem);
      // The recipe's steps join at this point of the line, so steps given before and after it keep
      // their places around them. The empty origin shuts out modifiers and makes the check after
      // the loop pass these steps over.
      for (RecipeStep& taken : read.recipe->steps) {
        request.steps.push_back(std::move(taken));
        origins.push_back({});
      }
    } else if (name == "--files-from") {
      if (!take(1))
        return needs(1);
      if (!request.filesFrom.empty())
        return Refuse("option '--files-from' can be given once");
      // A lone "-" is kept as it is, because it stands for the standard input and must not be
      // turned into a path.
      request.filesFrom = values[0] == "-" ? values[0] : PathFromArgument(values[0], currentFolder);
    } else if (name == "--from-list") {
      if (!take(1))
        return needs(1);
      if (!request.fromList.empty())
        return Refuse("option '--from-list' can be given once");
      request.fromList = PathFromArgument(values[0], currentFolder);
      // Records how many steps came before the list. With "--head a --from-list f --tail b" it is
      // 1, though two steps are held in the end; a recipe counts with each of its steps.
      request.fromListAt = request.steps.size();
    } else if (name == "--from0" && flag()) {
      request.from0 = true;
    } else if (name == "--apply" && flag()) {
      request.apply = true;
    } else if (name == "--undo" && flag()) {
      undo = true;
    } else if (name == "--save-recipe") {
      if (!take(1))
        return needs(1);
      // Given twice, the later path replaces the earlier one, unlike --files-from and --from-list,
      // which refuse a second use.
      saveRecipe = RecipePath(values[0], currentFolder, recipeFolder);
      if (saveRecipe.empty())
        return Refuse("option '--save-recipe': no recipe folder (set HOME or XDG_CONFIG_HOME)");
    } else if (name == "--history" && flag()) {
      history = true;
    } else if (name == "--list-recipes" && flag()) {
      listRecipes = true;
    } else if ((name == "-0" || name == "--null") && flag()) {
      nul = true;
    } else if (name == "--json" && flag()) {
      json = true;
    } else if ((name == "-q" || name == "--quiet") && flag()) {
      request.quiet = true;
    } else {
      // Shows the whole argument and not just the name, since a known flag with an '=' value also
      // ends up here.
      return Refuse("unknown option '" + argument + "'");
    }
  }

  // The steps' values, checked as a recipe's are.
  for (std::size_t k = 0; k < request.steps.size(); ++k) {
    // A step from a recipe has no option that the message could name.
    if (origins[k].option.empty())
      continue;
    // The check has to wait until the pass is over, because modifiers such as --match-case and
    // --separator change a step after it was added.
    if (const std::optional<RecipeProblem> problem = CheckStep(request.steps[k])) {
      std::string field = problem->field;
      if (field == "find" || field == "pattern")
        field = "PATTERN";
      // The separator is given with an option of its own.
      const std::string option = problem->field == "separator" ? "--separator" : origins[k].option;
      return Refuse("option '" + option + "': " + problem->message);
    }
  }

  if (json && nul)
    return Refuse("options '--json' and '-0' cannot be used together");
  request.output = json ? Output::kJson : nul ? Output::kNul : Output::kText;
  // A --files-from list counts as items although it has not been read yet. A --from-list file does
  // not: it gives new names, not things to rename.
  const bool items = !request.paths.empty() || !request.filesFrom.empty();
  // Each action counts once however often it was given. A plain preview gives 0 and --apply alone
  // 1; --apply with --undo gives 2 and is refused.
  const int actions = (undo ? 1 : 0) + (!saveRecipe.empty() ? 1 : 0) + (listRecipes ? 1 : 0) +
                      (history ? 1 : 0) + (request.apply ? 1 : 0);
  if (actions > 1)
    return Refuse(
        "only one of '--apply', '--undo', '--history', '--save-recipe' and '--list-recipes' can "
        "be given");
  // At most one of the actions is set by now, so the order of these branches decides nothing
  // between them. A preview or --apply falls through to the tests on the items and leaves the
  // action as Request starts out.
  if (undo) {
    if (items || !request.steps.empty() || !request.fromList.empty())
      return Refuse("option '--undo' takes no steps, files or folders");
    request.action = Request::Action::kUndo;
  } else if (!saveRecipe.empty()) {
    if (items)
      return Refuse("option '--save-recipe' takes the steps only, no files or folders");
    // The list is kept apart from the steps, so it has to be refused on its own; otherwise it
    // would be left out of the recipe without a word.
    if (!request.fromList.empty())
      return Refuse("option '--save-recipe': a list of new names is no recipe's step");
    if (request.steps.empty())
      return Refuse("option '--save-recipe': no steps to save");
    request.action = Request::Action::kSaveRecipe;
    request.recipePath = std::move(saveRecipe);
  } else if (history) {
    if (items || !request.steps.empty() || !request.fromList.empty())
      return Refuse("option '--history' takes no steps, files or folders");
    request.action = Request::Action::kHistory;
  } else if (listRecipes) {
    if (items || !request.steps.empty() || !request.fromList.empty())
      return Refuse("option '--list-recipes' takes no steps, files or folders");
    request.action = Request::Action::kListRecipes;
  } else if (!items) {
    // Steps or --apply with nothing to work on end here.
    return Refuse("no files or folders given");
  } else if (request.from0 && request.filesFrom.empty()) {
    return Refuse("option '--from0' needs '--files-from'");
  }
  // Items without any step or list are not refused, so the step list can be empty.
  return request;
}

// Put together from pieces because the program's name and the walk options' help come from
// elsewhere. Spaces and line breaks inside the raw strings are printed as they stand: the first
// one ends in seven spaces, the width of "Usage: ", which lines up the usage lines.
std::string HelpText() {
  std::string text = "Usage: ";
  text += kProgramName;
  text += R"( [OPTION]... [STEP]... [--] FILE or FOLDER...
       )";
  text += kProgramName;
  text += R"( --undo
       )";
  text += kProgramName;
  text += R"( --history
Rename many files and folders at once, the way Tamsor Renamer's window does, without
the window. The steps are the window's previews, run in the order given on every item;
by default nothing is renamed, and each item is printed with the new name it would get.

Steps:
      --replace FIND REPLACEMENT   replace plain text (ASCII letters in either case)
      --regex PATTERN REPLACEMENT  replace what a Perl-compatible PATTERN matches
        --match-case               (after either) letter case counts
        --scope whole|name|extension  (after either) where to replace; default whole
        --groups                   (after --regex) $1, ${name}, \U...\E in REPLACEMENT
      --delete-name                keep only the extension
      --head TEXT                  put TEXT in front of the name
      --tail TEXT                  put TEXT after the name, before the extension
      --date today|modified|photo FORMAT
                                   put a date after the name, in strftime FORMAT
                                   ("_%Y-%m-%d"): today's, the item's modification
                                   date, or the photo's EXIF date (else modification)
      --number START[,STEP[,DIGITS]][,front|end][,skip-folders]
                                   number the items in order (DIGITS 0-18 or auto)
        --separator TEXT           (after --number) between number and name; default _
      --case upper|lower|title|sentence[,name|extension|both][,remove-accents]
                                   change the letter case; default part: name
      --recipe NAME|FILE           the steps of a recipe: NAME.toml in the recipes'
                                   folder, or a FILE (a path with '/' or ending .toml)
      --from-list FILE             new names from FILE, as the window's "Import New
                                   Names": one name a line for the items in order, or
                                   lines "OLD PATH<TAB>NEW NAME" (when the first line
                                   holds a tab); once

Items:
  FILE or FOLDER                   added as a drop onto the window adds them; every
                                   item must exist
      --files-from FILE            more items, one per line of FILE ('-': standard input)
      --from0                      (with --files-from) the items end in NUL bytes
With any of the following options, each FOLDER given is replaced by its contents:
)";
  // The text before this ends with a line break, so the walk options start on a line of their own
  // under the sentence that introduces them.
  text += WalkOptionsHelp();
  text += R"(
What to do:
      --apply                      rename, as the window's Apply: never over an existing
                                   item, with a journal for --undo
      --undo                       take back the newest Apply not yet taken back, of this
                                   program or the window (as the window's Ctrl+Z)
      --history                    list the Applies the journal folder holds, newest first:
                                   when, items, folders, and whether it was taken back
      --save-recipe NAME|FILE      save the steps given as a recipe, and rename nothing
      --list-recipes               print the names of the saved recipes

Output (standard output, one row per item, its bytes as they are):
  old path TAB new name TAB status NEWLINE
  status: Ready (would be renamed), Skip (the name stays), or the reason Apply would
  fail it; after --apply: Success, Skip, or "Fail: " and the reason.
  -0, --null                       every field ends in a NUL byte instead of a TAB or
                                   NEWLINE: three NUL-ended fields a row
      --json                       one JSON object a line: {"path":..., "new_name":...,
                                   "status":..., "reason":...}; a byte that is not UTF-8
                                   is written as \udcXX (XX its value, as Python's
                                   surrogateescape: os.fsencode gives the bytes back)
  -q, --quiet                      with --apply, print only the result line
The result line of --apply and --undo ("Result - Success : N, Fail : N, Skip : N") goes
to standard error, as does a progress line when standard error is a terminal.

  -h, --help     show this help and exit
      --version  show the version and exit
  --             every argument after it is a file or folder

Exit status: 0 when every row is Ready or Skip (after --apply: Success or Skip), 1 when
a row would fail or failed, 2 for a usage error, when nothing is renamed.
Recipes are kept in $XDG_CONFIG_HOME/tamsor-renamer/recipes (~/.config/...), journals
in $XDG_STATE_HOME/tamsor-renamer (~/.local/state/...). See tamsor-rename(1).
)";
  return text;
}

// Gives one line: the program's name, its title in parentheses and the version. The line break
// belongs to the text, because main prints it with fputs, which adds none.
std::string VersionText() {
  std::string text(kProgramName);
  text += " (";
  text += kProgramTitle;
  text += ") ";
  text += kVersionText;
  text += '\n';
  return text;
}

}  // namespace tamsor::cli
