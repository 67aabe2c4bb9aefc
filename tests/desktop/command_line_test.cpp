// The command line as a table: what each argument list asks for and which paths it
// hands to the window, byte for byte.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tamsor::app {
namespace {

using Action = CommandLine::Action;
using Strings = std::vector<std::string>;

// Feeds hand-written argument lists to ParseCommandLine and compares the action, paths, Qt
// arguments, walk and error it returns. One table covers paths and general options; a second,
// inside its own test, covers the options for a folder's contents. Other tests pin the printed
// texts and the argument array built for Qt. The last two call CurrentFolder, for which InFolder
// really moves the process into a temporary folder; since the working folder belongs to the whole
// process, it has to be put back before another test runs.
struct Case {
  const char* what;
  Strings arguments;
  // Put before each relative path with one slash between: "/w" and "b" give "/w/b". When it is
  // empty, the path is expected back as given.
  std::string currentFolder;
  Action action;
  // Stays empty for help, version and errors even if a path came first: "a.txt" followed by
  // "--help" expects none.
  Strings paths;
  // Spelled with one dash whichever form was typed: "--session" "-odd" is expected as "-session"
  // "-odd". The program name is not part of it; QtArguments puts that in front.
  Strings qtArguments;
  std::string error;
};

// Rows are filled by position, and paths and qtArguments share a type, so swapping the two still
// compiles. A \x escape swallows every hex digit after it, so a byte written this way must be
// followed by something else, as the space does in "\xfe caf".
const Case kCases[] = {
    {"nothing: an empty window", {}, "/home/u", Action::kRun, {}, {}, ""},
    {"absolute paths with spaces stay as they are",
     {"/home/u/My Photos/a b.jpg", "/home/u/ lead and trail "},
     "/elsewhere",
     Action::kRun,
     {"/home/u/My Photos/a b.jpg", "/home/u/ lead and trail "},
     {},
     ""},
    {"a relative path starts at the current folder",
     {"a b.txt", "sub/c.txt"},
     "/home/u",
     Action::kRun,
     {"/home/u/a b.txt", "/home/u/sub/c.txt"},
     {},
     ""},
    {"at the root the folder adds no second slash", {"x"}, "/", Action::kRun, {"/x"}, {}, ""},
    {"non-UTF-8 bytes pass untouched, in the name and in the current folder",
     {"/tmp/\xff\xfe caf\xe9.txt", "\xb0\xa1\xb3\xaa.txt"},
     "/data/\xc7\xd1\xb1\xdb",
     Action::kRun,
     {"/tmp/\xff\xfe caf\xe9.txt", "/data/\xc7\xd1\xb1\xdb/\xb0\xa1\xb3\xaa.txt"},
     {},
     ""},
    {"a missing file is still handed on, as a drop would add it",
     {"/nowhere/missing.txt"},
     "/home/u",
     Action::kRun,
     {"/nowhere/missing.txt"},
     {},
     ""},
    {"order and repeats are kept; the drop skips what is listed",
     {"b", "a", "b"},
     "/w",
     Action::kRun,
     {"/w/b", "/w/a", "/w/b"},
     {},
     ""},
    {"after -- a name that begins with '-' is a path, even --help and --",
     {"first", "--", "-x.txt", "--help", "--", "--version"},
     "/w",
     Action::kRun,
     {"/w/first", "/w/-x.txt", "/w/--help", "/w/--", "/w/--version"},
     {},
     ""},
    {"a lone - is a file of that name", {"-"}, "/w", Action::kRun, {"/w/-"}, {}, ""},
    {"slashes at the end go, as a drop has none; the root stays",
     {"photos/", "/a//", "/", "//"},
     "/w",
     Action::kRun,
     {"/w/photos", "/a", "/", "/"},
     {},
     ""},
    {"nothing is resolved: dots stay",
     {"../up.txt", "./here.txt"},
     "/w/sub",
     Action::kRun,
     {"/w/sub/../up.txt", "/w/sub/./here.txt"},
     {},
     ""},
    {"an empty argument names nothing", {"", "a"}, "/w", Action::kRun, {"/w/a"}, {}, ""},
    {"without a current folder a relative path stays relative",
     {"a.txt"},
     "",
     Action::kRun,
     {"a.txt"},
     {},
     ""},
    {"--help", {"--help"}, "/w", Action::kHelp, {}, {}, ""},
    {"-h", {"-h"}, "/w", Action::kHelp, {}, {}, ""},
    {"--version", {"--version"}, "/w", Action::kVersion, {}, {}, ""},
    {"--help after paths still helps", {"a.txt", "--help"}, "/w", Action::kHelp, {}, {}, ""},
    {"the first of --version and --help wins",
     {"--version", "--help"},
     "/w",
     Action::kVersion,
     {},
     {},
     ""},
    {"an unknown option is an error",
     {"a.txt", "-x"},
     "/w",
     Action::kError,
     {},
     {},
     "unknown option '-x'"},
    {"an unknown option before --help is the error",
     {"--bogus", "--help"},
     "/w",
     Action::kError,
     {},
     {},
     "unknown option '--bogus'"},
    {"options take no =value",
     {"--version=2"},
     "/w",
     Action::kError,
     {},
     {},
     "unknown option '--version=2'"},
    {"Qt's -platform is not read from the command line",
     {"-platform", "offscreen"},
     "/w",
     Action::kError,
     {},
     {},
     "unknown option '-platform'"},
    {"an unknown option is reported with its own bytes",
     {"-\xff"},
     "/w",
     Action::kError,
     {},
     {},
     "unknown option '-\xff'"},
    {"a session manager's -session goes to Qt, the paths stay ours",
     {"a", "-session", "1234_5678", "b"},
     "/w",
     Action::kRun,
     {"/w/a", "/w/b"},
     {"-session", "1234_5678"},
     ""},
    {"--session too, its value taken as it is",
     {"--session", "-odd"},
     "/w",
     Action::kRun,
     {},
     {"-session", "-odd"},
     ""},
    {"-session without its value",
     {"-session"},
     "/w",
     Action::kError,
     {},
     {},
     "option '-session' needs a value"},
};

TEST(CommandLineTest, EachArgumentListGivesItsActionAndPaths) {
  for (const Case& c : kCases) {
    // Names the row in a failure message; the EXPECT checks below do not stop the loop, so several
    // rows can fail in one run.
    SCOPED_TRACE(c.what);
    const CommandLine result = ParseCommandLine(c.arguments, c.currentFolder);
    EXPECT_EQ(result.action, c.action);
    EXPECT_EQ(result.paths, c.paths);
    EXPECT_EQ(result.qtArguments, c.qtArguments);
    EXPECT_EQ(result.error, c.error);
  }
}

// The options for a folder's contents: which walk each list asks for, and the usage
// errors, each with its own line.
struct WalkCase {
  const char* what;
  Strings arguments;
  // nullopt means no walk was asked for, and error rows expect it too. It differs from a walk
  // without patterns: "--include=" still expects Walk(1, Kinds::kBoth).
  std::optional<WalkOptions> walk;
  Strings paths;
  // Empty also means that the row expects Action::kRun, since the loop derives the action from
  // this field.
  std::string error;
};

// Builds the expected options. In the table, depth 0 stands for no limit, as --recursive asks, and
// 1 for the folder's own level. A row with only an exclude pattern has to pass "" for include
// first.
WalkOptions Walk(int depth, WalkOptions::Kinds kinds, std::string include = {},
                 std::string exclude = {}) {
  WalkOptions options;
  options.depth = depth;
  options.kinds = kinds;
  options.include = std::move(include);
  options.exclude = std::move(exclude);
  return options;
}

TEST(CommandLineTest, FolderContentOptionsGiveTheirWalk) {
  using Kinds = WalkOptions::Kinds;
  // Repeated patterns are joined with ';' in the order given: "--include" "*.jpg" and then
  // "--include=*.\xb0\xa1" make "*.jpg;*.\xb0\xa1".
  const WalkCase cases[] = {
      {"without them a folder is added as itself", {"pics"}, std::nullopt, {"/w/pics"}, ""},
      {"--recursive alone: any depth, everything",
       {"--recursive", "pics"},
       Walk(0, Kinds::kBoth),
       {"/w/pics"},
       ""},
      {"--files-only alone: the folder's own level",
       {"pics", "--files-only"},
       Walk(1, Kinds::kFilesOnly),
       {"/w/pics"},
       ""},
      {"--folders-only, given twice",
       {"--folders-only", "--folders-only", "pics"},
       Walk(1, Kinds::kFoldersOnly),
       {"/w/pics"},
       ""},
      {"values after a space or '=', repeats joined, bytes kept",
       {"--include", "*.jpg", "--include=*.\xb0\xa1", "--exclude=.git;node_modules", "--recursive",
        "a"},
       Walk(0, Kinds::kBoth, "*.jpg;*.\xb0\xa1", ".git;node_modules"),
       {"/w/a"},
       ""},
      {"a value that looks like an option is still the value",
       {"--exclude", "--recursive", "a"},
       Walk(1, Kinds::kBoth, "", "--recursive"),
       {"/w/a"},
       ""},
      {"an empty value after '=' still asks for the contents",
       {"--include=", "a"},
       Walk(1, Kinds::kBoth),
       {"/w/a"},
       ""},
      {"after -- they are paths", {"--", "--recursive"}, std::nullopt, {"/w/--recursive"}, ""},
      {"--include without its value",
       {"a", "--include"},
       std::nullopt,
       {},
       "option '--include' needs a value"},
      {"--exclude without its value",
       {"--exclude"},
       std::nullopt,
       {},
       "option '--exclude' needs a value"},
      {"files only and folders only together",
       {"--files-only", "a", "--folders-only"},
       std::nullopt,
       {},
       "options '--files-only' and '--folders-only' cannot be used together"},
      {"options without a value take no '='",
       {"--recursive=yes"},
       std::nullopt,
       {},
       "unknown option '--recursive=yes'"},
      {"a near name is no option",
       {"--includes=x"},
       std::nullopt,
       {},
       "unknown option '--includes=x'"},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandLine result = ParseCommandLine(c.arguments, "/w");
    EXPECT_EQ(result.action, c.error.empty() ? Action::kRun : Action::kError);
    // An empty optional equals only another empty one, so a default walk returned where none was
    // asked for fails the row.
    EXPECT_EQ(result.walk, c.walk);
    EXPECT_EQ(result.paths, c.paths);
    EXPECT_EQ(result.error, c.error);
  }
}

TEST(CommandLineTest, TextsForHelpVersionAndErrors) {
  EXPECT_EQ(VersionText(), "Tamsor Renamer 1.00 KOR\n");
  const std::string help = HelpText();
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // check.
  EXPECT_EQ(help.rfind("Usage: tamsor-renamer ", 0), 0u) << help;
  // The bare "--" is looked for with its surrounding spaces, because without them it would already
  // be found inside "--help".
  for (const char* option : {"--help", "--version", "  --  ", "--recursive", "--files-only",
                             "--folders-only", "--include=PATTERNS", "--exclude=PATTERNS"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_EQ(help.back(), '\n');
  // The message goes in as CommandLine::error holds it; the program name, the hint and the line
  // ends are added here.
  EXPECT_EQ(ErrorText("unknown option '-x'"),
            "tamsor-renamer: unknown option '-x'\n"
            "Try 'tamsor-renamer --help' for more information.\n");
}

TEST(CommandLineTest, QtGetsTheProgramNameAndOnlyItsOwnArguments) {
  QtArguments qt("/usr/bin/tamsor-renamer", {"-session", "abc"});
  // The program name and two arguments make 3; the closing null is not counted. Fatal, because the
  // lines below index the array.
  ASSERT_EQ(qt.argc(), 3);
  EXPECT_STREQ(qt.argv()[0], "/usr/bin/tamsor-renamer");
  EXPECT_STREQ(qt.argv()[1], "-session");
  EXPECT_STREQ(qt.argv()[2], "abc");
  EXPECT_EQ(qt.argv()[3], nullptr);  // argv ends in a null pointer, as C's does
}

// Runs in the folder given, and back where it was afterwards.
class InFolder {
 public:
  // EXPECT rather than ASSERT, as a fatal check returns from the function and cannot be used in a
  // constructor or destructor.
  explicit InFolder(const std::string& folder) { EXPECT_EQ(::chdir(folder.c_str()), 0) << folder; }
  // Declare an InFolder after its TempDir: it is then destroyed first, and the process has left
  // the folder before the TempDir goes.
  ~InFolder() { EXPECT_EQ(::chdir(back_.c_str()), 0); }

 private:
  // Initialised before the constructor's body runs, so it holds the folder from before the chdir.
  std::string back_ = CurrentFolder();
};

// An inode number is unique only within one device, so both must agree. A path that cannot be
// looked up matches nothing, not even itself.
bool SameItem(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

TEST(CommandLineTest, CurrentFolderIsTheWorkingFolderInBytesAtAnyLength) {
  test::TempDir temp;
  // Deeper than the first buffer the lookup tries, through names that are not UTF-8.
  const std::string level = "/\xb0\xa1 folder \xff";
  std::string deep = temp.path();
  // Each level adds 12 bytes, so the path ends at 1000 to 1011 bytes. The folders are made one by
  // one, as mkdir creates only the last part of a path.
  while (deep.size() < 1000) {
    deep += level;
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0) << deep;
  }
  InFolder in(deep);
  const std::string folder = CurrentFolder();
  // The system may spell the temporary folder differently, through a link for instance, so only
  // the part below it is counted: with a 20-byte temp path, more than 980 bytes are required. This
  // also keeps the subtraction in the next line from wrapping below zero.
  ASSERT_GT(folder.size(), 1000u - temp.path().size());
  EXPECT_EQ(folder.substr(folder.size() - level.size()), level);
  // Compared as items and not as text, for the same difference in spelling.
  EXPECT_TRUE(SameItem(folder, deep));
}

TEST(CommandLineTest, ARemovedWorkingFolderGivesNone) {
  test::TempDir temp;
  const std::string gone = temp.MakeDir("gone");
  InFolder in(gone);
  // Linux lets a process remove the folder it is working in; from then on the folder has no path
  // to report.
  ASSERT_EQ(::rmdir(gone.c_str()), 0);
  // The same empty string that kCases passes as currentFolder, where relative paths stay relative.
  EXPECT_EQ(CurrentFolder(), "");
}

}  // namespace
}  // namespace tamsor::app
