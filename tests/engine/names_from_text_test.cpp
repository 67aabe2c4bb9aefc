/*
 * Checks how a text gives new names to rows: one name a line in row order, or lines of a full
 * path, a tab and a name. The parsers return a NamesFromText with the names and their rows, the
 * lines that matched no row, and a refusal; one bad line refuses the whole text. Reading a list
 * file is checked on real files in a temporary folder. The last tests put a text into the
 * fixture's inputs, run the preview operation over the workspace's rows and read back names,
 * statuses, status line and progress.
 */
#include "transforms/names_from_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "operations/operation_table.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/listed_rows.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

using namespace std::string_literals;
using Problem = NameListProblem;

// The names come in the order of the lines, which in the path form need not be the order of the
// rows.
std::vector<std::string> Names(const NamesFromText& found) {
  std::vector<std::string> names;
  for (const NameForRow& named : found.names)
    names.emplace_back(named.name);
  return names;
}

// Entry i belongs to the same line as entry i of Names, so a test can compare the two side by
// side.
std::vector<std::size_t> Rows(const NamesFromText& found) {
  std::vector<std::size_t> rows;
  for (const NameForRow& named : found.names)
    rows.push_back(named.row);
  return rows;
}

// Pairs of line number, counted from 1, and path: unlike UnmatchedLine itself, they can be
// compared with a literal table.
std::vector<std::pair<std::size_t, std::string>> Unmatched(const NamesFromText& found) {
  std::vector<std::pair<std::size_t, std::string>> lines;
  for (const UnmatchedLine& line : found.unmatched)
    lines.emplace_back(line.line, std::string(line.path));
  return lines;
}

// The two sides of the length limit: the longest name part that is taken and the shortest that is
// refused.
const std::string k255(255, 'n');
const std::string k256(256, 'n');

TEST(NamesFromLines, OneNameALineOrTheFirstLineRefused) {
  // One final line end closes the last line and starts no new one, so "a\nb\n" is two lines while
  // "a\nb\n\n" has an empty third. A carriage return is dropped just where a line feed follows it;
  // elsewhere it refuses the line. The length limit holds for each part between slashes, so 255
  // bytes, a slash and 255 bytes pass.
  const struct {
    const char* what;
    std::string text;
    std::size_t rows;
    std::vector<std::string> names;  // when taken
    Problem problem;                 // when refused
    // The line at fault, counted from 1. It is 0 when the text is taken and also for a wrong line
    // count, which no single line causes.
    std::size_t line;
  } cases[] = {
      {"a name a line", "a.txt\nb.txt\nc.txt", 3, {"a.txt", "b.txt", "c.txt"}, Problem::kNone, 0},
      {"one final line end", "a\nb\n", 2, {"a", "b"}, Problem::kNone, 0},
      {"CRLF line ends", "a\r\nb\r\n", 2, {"a", "b"}, Problem::kNone, 0},
      {"CRLF and LF mixed, no final end", "a\r\nb\nc", 3, {"a", "b", "c"}, Problem::kNone, 0},
      {"nothing is trimmed", " a \n\tb\t", 2, {" a ", "\tb\t"}, Problem::kNone, 0},
      {"bytes that are not UTF-8 stay exact",
       "\xB0\xA1.txt\n\xFF\xFE\x80",
       2,
       {"\xB0\xA1.txt", "\xFF\xFE\x80"},
       Problem::kNone,
       0},
      {"a byte order mark is a name's bytes here",
       "\xEF\xBB\xBF"
       "a",
       1,
       {"\xEF\xBB\xBF"
        "a"},
       Problem::kNone,
       0},
      {"a \"/\" is taken, as by hand",
       "sub/a.txt\n../b",
       2,
       {"sub/a.txt", "../b"},
       Problem::kNone,
       0},
      {"255 bytes are a name", k255, 1, {k255}, Problem::kNone, 0},
      {"each part of a subfolder name up to 255 bytes",
       k255 + "/" + k255,
       1,
       {k255 + "/" + k255},
       Problem::kNone,
       0},
      {"no rows, no text", "", 0, {}, Problem::kNone, 0},
      {"too few lines", "a\nb", 3, {}, Problem::kLineCount, 0},
      {"too many lines", "a\nb\nc\n", 2, {}, Problem::kLineCount, 0},
      {"no text for a row", "", 1, {}, Problem::kLineCount, 0},
      {"a second line end is an empty line", "a\nb\n\n", 2, {}, Problem::kEmptyLine, 3},
      {"an empty line in the middle", "a\n\nc", 3, {}, Problem::kEmptyLine, 2},
      {"an empty CRLF line", "a\r\n\r\nc", 3, {}, Problem::kEmptyLine, 2},
      {"one line end alone", "\n", 1, {}, Problem::kEmptyLine, 1},
      {"the first bad line before the count", "a\nb\n\nd", 2, {}, Problem::kEmptyLine, 3},
      {"a NUL", "a\nb\0c"s, 2, {}, Problem::kNulInLine, 2},
      {"a lone carriage return", "a\rb\nc", 2, {}, Problem::kCarriageReturn, 1},
      {"a carriage return at the very end", "a\nb\r", 2, {}, Problem::kCarriageReturn, 2},
      {"old Mac line ends", "a\rb\rc\r", 3, {}, Problem::kCarriageReturn, 1},
      {"256 bytes", "a\n" + k256, 2, {}, Problem::kNameTooLong, 2},
      {"256 bytes before a slash", k256 + "/a", 1, {}, Problem::kNameTooLong, 1},
      {"256 bytes after a slash", "a/" + k256, 1, {}, Problem::kNameTooLong, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const NamesFromText found = NamesFromLines(c.text, c.rows);
    EXPECT_EQ(found.form, NameListForm::kLines);
    EXPECT_EQ(found.refusal.problem, c.problem);
    EXPECT_EQ(found.refusal.line, c.line);
    // Refused cases expect no names at all, so the good lines before the bad one must not be left
    // in the result.
    EXPECT_EQ(Names(found), c.names);
    if (c.problem == Problem::kNone) {
      std::vector<std::size_t> rows;
      // In this form line i names row i, so the rows must be 0, 1, 2 and on up to the count.
      for (std::size_t i = 0; i < c.rows; ++i)
        rows.push_back(i);
      EXPECT_EQ(Rows(found), rows);
    }
    EXPECT_TRUE(found.unmatched.empty());
  }
}

TEST(NamesFromLines, TheLineCountRefusalSaysBothCounts) {
  // The final line end adds no line, so the count is 2 and not 3.
  const NamesFromText found = NamesFromLines("a\nb\n", 3);
  EXPECT_EQ(found.refusal.lineCount, 2u);
  EXPECT_EQ(found.refusal.rowCount, 3u);
  EXPECT_EQ(NameListRefusalText(found.refusal), "2 lines for 3 rows");
}

TEST(NameListRefusalText, EachProblemInWords) {
  // The refusal's fields stand in the order problem, line, line count, row count, earlier line;
  // those left out take their defaults. Counts of one need the singular, for lines and for rows
  // separately, and a refusal without a problem gives an empty text.
  const struct {
    NameListRefusal refusal;
    std::string text;
  } cases[] = {
      {{Problem::kLineCount, 0, 1, 2, 0}, "1 line for 2 rows"},
      {{Problem::kLineCount, 0, 3, 1, 0}, "3 lines for 1 row"},
      {{Problem::kEmptyLine, 4}, "line 4 is empty"},
      {{Problem::kNulInLine, 4}, "line 4 holds a NUL byte"},
      {{Problem::kCarriageReturn, 4}, "line 4 holds a carriage return that does not end it"},
      {{Problem::kNameTooLong, 4}, "line 4 gives a name longer than 255 bytes"},
      {{Problem::kNoTab, 4}, "line 4 has no tab after a path"},
      {{Problem::kNoNameAfterTab, 4}, "line 4 has no new name after its tab"},
      {{Problem::kRowNamedTwice, 4, 0, 0, 2}, "line 4 names the row that line 2 names"},
      {{}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NameListRefusalText(c.refusal), c.text);
}

// Rows of the path form's cases.
const std::vector<std::string> kPaths = {
    "/d/a.txt", "/d/b.txt", "/d/c d.txt", "/e/\xB0\xA1", "/d/t\tab", "/d/a.txt",
};
// Stands in for the file list: the parser asks for a row's path by index. The views point into
// kPaths, which outlives the tests. Rows 0 and 5 share one path and the path of row 4 holds a tab,
// for the cases below that need them.
const RowPaths kPathOf = [](std::size_t row) { return std::string_view(kPaths[row]); };

TEST(NamesByPath, LinesNameRowsByTheirFullPaths) {
  // Where a line is split depends on the listed paths, since both path and name may hold tabs.
  // "/d/t\tab\tnew" splits at its second tab, because the part before it is the path of row 4;
  // "/d/a.txt\tx\ty" splits at its first, because "/d/a.txt" is row 0, and the rest "x\ty" is the
  // name.
  const struct {
    const char* what;
    std::string text;
    // Expected rows in line order. A path shared by two rows goes to the first: "/d/a.txt" gives
    // row 0 and leaves row 5 unnamed.
    std::vector<std::size_t> rows;
    std::vector<std::string> names;
    // A line whose path is not listed is no error and is noted here with its number. It may even
    // lack a name after its tab, which refuses a line that does match a row.
    std::vector<std::pair<std::size_t, std::string>> unmatched;
    Problem problem;
    // For a row named twice this is the later line. A third line with "/d/a.txt" is refused
    // instead of going on to row 5, which has the same path.
    std::size_t line;
  } cases[] = {
      {"in any order, some rows unnamed",
       "/d/b.txt\tB.txt\n/d/a.txt\tA.txt\n",
       {1, 0},
       {"B.txt", "A.txt"},
       {},
       Problem::kNone,
       0},
      {"lines that name no row are listed",
       "/d/x.txt\tX\n/d/a.txt\tA\n/nowhere\tN\r\nd/b.txt\tB",
       {0},
       {"A"},
       {{1, "/d/x.txt"}, {3, "/nowhere"}, {4, "d/b.txt"}},
       Problem::kNone,
       0},
      {"no line names a row", "/x\ty\n", {}, {}, {{1, "/x"}}, Problem::kNone, 0},
      {"an unmatched line need give no name",
       "/x\t\n/d/a.txt\tA",
       {0},
       {"A"},
       {{1, "/x"}},
       Problem::kNone,
       0},
      {"bytes that are not UTF-8, in the path and the name",
       "/e/\xB0\xA1\t\xB3\xAA\r\n",
       {3},
       {"\xB3\xAA"},
       {},
       Problem::kNone,
       0},
      {"a path with a tab", "/d/t\tab\tnew", {4}, {"new"}, {}, Problem::kNone, 0},
      {"a name with a tab", "/d/a.txt\tx\ty", {0}, {"x\ty"}, {}, Problem::kNone, 0},
      {"a name with a slash", "/d/a.txt\tsub/a", {0}, {"sub/a"}, {}, Problem::kNone, 0},
      {"of two rows with one path, the first", "/d/a.txt\tA", {0}, {"A"}, {}, Problem::kNone, 0},
      {"a line without a tab", "/d/a.txt\tA\n/d/b.txt", {}, {}, {}, Problem::kNoTab, 2},
      {"nothing after the tab", "/d/a.txt\tA\n/d/b.txt\t", {}, {}, {}, Problem::kNoNameAfterTab, 2},
      {"an empty line", "/d/a.txt\tA\n\n/d/b.txt\tB", {}, {}, {}, Problem::kEmptyLine, 2},
      {"a NUL", "/x\ty\n/d/a.txt\tA\0"s, {}, {}, {}, Problem::kNulInLine, 2},
      {"a carriage return", "/d/a.txt\tA\r\r\n", {}, {}, {}, Problem::kCarriageReturn, 1},
      {"a name too long", "/d/a.txt\t" + k256, {}, {}, {}, Problem::kNameTooLong, 1},
      {"the same row twice",
       "/d/a.txt\tA\n/d/b.txt\tB\n/d/a.txt\tC",
       {},
       {},
       {},
       Problem::kRowNamedTwice,
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const NamesFromText found = NamesByPath(c.text, kPaths.size(), kPathOf);
    EXPECT_EQ(found.form, NameListForm::kPathAndName);
    EXPECT_EQ(found.refusal.problem, c.problem);
    EXPECT_EQ(found.refusal.line, c.line);
    // A refusal on a later line also drops the names already found: "/d/a.txt\tA" followed by a
    // line without a tab expects no rows.
    EXPECT_EQ(Rows(found), c.rows);
    EXPECT_EQ(Names(found), c.names);
    EXPECT_EQ(Unmatched(found), c.unmatched);
  }
  // The refusal points at both lines, the repeated one as line and the first one here, so that its
  // message can name the two.
  EXPECT_EQ(NamesByPath("/d/a.txt\tA\n/d/a.txt\tB", kPaths.size(), kPathOf).refusal.earlierLine,
            1u);
}

// However long a list, what it gives is bounded by the rows: the lines that name no row
// are counted and only the first of them kept, and lines past the rows are not kept.
TEST(NamesByPath, LinesThatNameNoRowAreCountedAndTheFirstKept) {
  std::string text = "/d/a.txt\tA\n";
  // Three times the number kept, so that the full count and the kept lines clearly differ.
  const std::size_t strangers = 3 * kUnmatchedLinesKept;
  for (std::size_t i = 0; i < strangers; ++i)
    text += "/x/" + std::to_string(i) + "\ty\n";
  NamesFromText found = NamesByPath(text, kPaths.size(), kPathOf);
  EXPECT_EQ(found.unmatchedCount, strangers);
  ASSERT_EQ(found.unmatched.size(), kUnmatchedLinesKept);
  EXPECT_EQ(found.unmatched.front().line, 2u);
  // The lines kept are the first ones, so the last of them is stranger kUnmatchedLinesKept - 1 and
  // not the last of the text.
  EXPECT_EQ(found.unmatched.back().path, "/x/" + std::to_string(kUnmatchedLinesKept - 1));
  EXPECT_EQ(Rows(found), std::vector<std::size_t>{0});

  // A refusal leaves nothing, the count included.
  found = NamesByPath(text + "no tab\n", kPaths.size(), kPathOf);
  // The bad line comes after all the strangers, so they had been met before the refusal; the count
  // must still go back to 0.
  EXPECT_EQ(found.refusal.problem, Problem::kNoTab);
  EXPECT_EQ(found.unmatchedCount, 0u);
  EXPECT_TRUE(found.unmatched.empty());
}

TEST(NamesFromList, TheFirstLineTellsTheForm) {
  // Later lines have no say: a tab line first gives the path form though "B" follows, and "A"
  // first gives the lines form though a tab line follows. An empty text counts as lines.
  EXPECT_EQ(NameListFormOf("/d/a.txt\tA\nB"), NameListForm::kPathAndName);
  EXPECT_EQ(NameListFormOf("A\n/d/a.txt\tB"), NameListForm::kLines);
  EXPECT_EQ(NameListFormOf(""), NameListForm::kLines);

  // A line each for the rows.
  NamesFromText found = NamesFromList("1\n2\n3\n4\n5\n6\n", kPaths.size(), kPathOf);
  EXPECT_EQ(found.form, NameListForm::kLines);
  // There are six rows in kPaths, so the lines form needs exactly six lines.
  EXPECT_EQ(Names(found), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  // Tab lines; a later line without a tab is refused.
  found = NamesFromList("/d/b.txt\tB\n", kPaths.size(), kPathOf);
  EXPECT_EQ(found.form, NameListForm::kPathAndName);
  EXPECT_EQ(Rows(found), std::vector<std::size_t>{1});
  found = NamesFromList("/d/b.txt\tB\nC\n", kPaths.size(), kPathOf);
  EXPECT_EQ(found.refusal.problem, Problem::kNoTab);
  EXPECT_EQ(found.refusal.line, 2u);
  // A name with a tab on a later line of the lines form is a name.
  found = NamesFromList("1\n2\t2\n3\n4\n5\n6", kPaths.size(), kPathOf);
  EXPECT_EQ(found.names[1].name, "2\t2");

  // A byte order mark at the start is left out, in either form.
  found = NamesFromList("\xEF\xBB\xBF/d/b.txt\tB", kPaths.size(), kPathOf);
  // The mark has to go before the path is looked up; with its three bytes in front, the path would
  // not equal that of row 1.
  EXPECT_EQ(Rows(found), std::vector<std::size_t>{1});
  // The literal is in two pieces because an "a" right after \xBF would be read as one more hex
  // digit. NamesFromLines, called directly, keeps the mark as part of the name; leaving it out is
  // done on this way in.
  found = NamesFromList(
      "\xEF\xBB\xBF"
      "a",
      1, kPathOf);
  EXPECT_EQ(Names(found), std::vector<std::string>{"a"});
}

TEST(ReadNameListFile, OnlyARegularFileOfOnesOwnUpToTheLimit) {
  TempDir dir;
  const std::string list = dir.WriteFile("list.txt", "a\n\xB0\xA1\r\n");
  NameListFile file = ReadNameListFile(list);
  EXPECT_EQ(file.problem, NameListFileProblem::kNone);
  // The reader returns the bytes as they are in the file. Line ends and bytes that are not UTF-8
  // are left for the parser to judge.
  EXPECT_EQ(file.text, "a\n\xB0\xA1\r\n");

  EXPECT_EQ(ReadNameListFile(dir.WriteFile("empty.txt", "")).text, "");
  // The limit itself is still allowed: ten bytes pass with a limit of 10, and the eleventh refuses
  // the file and leaves no partial text.
  EXPECT_EQ(ReadNameListFile(dir.WriteFile("ten", "0123456789"), 10).text, "0123456789");
  file = ReadNameListFile(dir.WriteFile("eleven", "0123456789A"), 10);
  EXPECT_EQ(file.problem, NameListFileProblem::kTooLarge);
  EXPECT_EQ(file.text, "");

  // Nothing that could keep the reader waiting is opened: a named pipe without a writer
  // is refused (reading it would wait for a writer for ever).
  const std::string fifo = dir / "pipe";
  // Mode 0600 lets the user read the pipe, so its refusal comes from what it is and not from its
  // permissions.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadNameListFile(fifo).problem, NameListFileProblem::kNotOwnRegularFile);
  const std::string link = dir / "link";
  // The link leads to the list file that was read without a problem above, so what is refused is
  // the link and not its target.
  ASSERT_EQ(::symlink(list.c_str(), link.c_str()), 0);
  EXPECT_EQ(ReadNameListFile(link).problem, NameListFileProblem::kNotOwnRegularFile);
  EXPECT_EQ(ReadNameListFile(dir.path()).problem, NameListFileProblem::kNotOwnRegularFile);
  // A missing file reports the same problem as a pipe, link or folder, so a caller cannot tell
  // these apart by the result.
  EXPECT_EQ(ReadNameListFile(dir / "missing").problem, NameListFileProblem::kNotOwnRegularFile);

  EXPECT_EQ(NameListFileProblemText(NameListFileProblem::kTooLarge), "larger than 256 MiB");
  EXPECT_EQ(NameListFileProblemText(NameListFileProblem::kNotOwnRegularFile),
            "not a regular file of your own");
}

// Runs the preview as the program does, through the workspace's runner, with the fixture's inputs
// playing the editor or the list file.
class NamesFromTextPreviewTest : public EngineTest {
 protected:
  // The operation takes its text through this pointer, so it must be set before the first run.
  NamesFromTextPreviewTest() { workspace.nameList = &inputs; }

  // The text has to be in the inputs before the run starts. The origin picks the words that open
  // the status line: "Edit New Names" for the editor, "Import New Names" for a file.
  void RunWith(std::string text, NameListOrigin origin = NameListOrigin::kEditor) {
    inputs.nameList = {std::move(text), origin};
    Run({OperationCode::kPreviewNamesFromText});
  }
};

TEST_F(NamesFromTextPreviewTest, EachLineBecomesItsRowsNewName) {
  workspace.fileList = test::ListOf({
      {"a.txt", "a.txt", "", "/d/a.txt", 2},                  // a new name: "Ready"
      {"b.txt", "1_b.txt", "Ready", "/d/b.txt", 3},           // back to its title: nothing pending
      {"c.txt", "x.txt", "Fail", "/d/c.txt", 4},              // the same new name again: "Ready"
      {"\xB0\xA1", "\xB0\xA1", "Success", "/d/\xB0\xA1", 5},  // its title: nothing pending
  });
  // Mixed line ends on purpose: the first line ends in CRLF and the others in LF, and no carriage
  // return may reach a name.
  RunWith("A.txt\r\nb.txt\nx.txt\n\xB0\xA1\n");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"A.txt", "b.txt", "x.txt", "\xB0\xA1"}));
  // The status follows from the new name alone and the old one is overwritten: "Ready" where the
  // name differs from the title, empty where it equals it. So "Fail" becomes "Ready" in the third
  // row and "Success" is cleared in the fourth.
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "", "Ready", ""}));
  // The row had "1_b.txt" pending; being given its own title takes that back.
  EXPECT_FALSE(workspace.fileList[1].hasNewName());
  EXPECT_EQ(host.status, "Edit New Names");
  // Progress counts the names given, here one for each of the four rows.
  EXPECT_EQ(host.progressMaximum, 4);
  EXPECT_EQ(host.progressPosition, 4);
  // The list is repainted once for the whole run and not once a row.
  EXPECT_EQ(host.listRepaints, 1);
  EXPECT_EQ(workspace.fileList[0].path(), "/d/a.txt");
  EXPECT_EQ(workspace.fileList[0].iconIndex(), 2);
}

TEST_F(NamesFromTextPreviewTest, ARefusedTextChangesNothing) {
  workspace.fileList = test::ListOf({
      {"a.txt", "1_a.txt", "Ready", "/d/a.txt", 2},
      {"b.txt", "b.txt", "Fail", "/d/b.txt", 3},
  });
  // The cases run one after another on the same rows, so a change slipping through in one would
  // also show in the next. In the first, "x\n\n" has the right two lines for two rows, and it is
  // the empty second one that refuses it.
  const struct {
    std::string text;
    NameListOrigin origin;
    const char* status;
  } cases[] = {
      {"x\n\n", NameListOrigin::kEditor, "Edit New Names - nothing changed: line 2 is empty"},
      {"x\n", NameListOrigin::kEditor, "Edit New Names - nothing changed: 1 line for 2 rows"},
      {"x\ny\nz", NameListOrigin::kFile, "Import New Names - nothing changed: 3 lines for 2 rows"},
      {"/d/a.txt\tx\n/d/b.txt", NameListOrigin::kFile,
       "Import New Names - nothing changed: line 2 has no tab after a path"},
  };
  for (const auto& c : cases) {
    RunWith(c.text, c.origin);
    EXPECT_EQ(host.status, c.status);
    EXPECT_EQ(NewNames(), (std::vector<std::string>{"1_a.txt", "b.txt"}));
    EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "Fail"}));
  }
}

TEST_F(NamesFromTextPreviewTest, AListFileNamesRowsByPathAndTheOthersKeepTheirNames) {
  workspace.fileList = test::ListOf({
      {"a.txt", "1_a.txt", "Ready", "/d/a.txt", 2},
      {"b.txt", "b.txt", "", "/d/b.txt", 3},
      {"c.txt", "c.txt", "", "/d/c.txt", 4},
  });
  RunWith("\xEF\xBB\xBF/d/c.txt\tC.txt\r\n/gone\tx\r\n/d/b.txt\tb.txt\r\n/gone/too\ty\r\n",
          NameListOrigin::kFile);
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"1_a.txt", "b.txt", "C.txt"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "", "Ready"}));
  // Lines without a row do not refuse the text; the names found are taken and the status line
  // tells how many lines were left over.
  EXPECT_EQ(host.status, "Import New Names - 2 lines name no row");
  // Two names were found, so the maximum is 2, neither the four lines nor the three rows.
  EXPECT_EQ(host.progressMaximum, 2);

  // A list file of plain lines, as the editor's.
  RunWith("x\ny\nz\n", NameListOrigin::kFile);
  // This run starts from the rows the first one left. The lines form names each row, so "1_a.txt"
  // is replaced now too.
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(host.status, "Import New Names");
}

TEST_F(NamesFromTextPreviewTest, TheClashMarksFollow) {
  TempDir dir;
  AddRows({dir.WriteFile("a.txt"), dir.WriteFile("b.txt"), dir.WriteFile("c.txt")});
  // The first two rows ask for one name. The earlier row keeps it unmarked and the later one gets
  // the note; the third is given its own title and clashes with nothing.
  RunWith("same.txt\nsame.txt\nc.txt\n");
  EXPECT_EQ(workspace.fileList[0].note(), nullptr);
  // Stops the test here if there is no note, since the next line reads through the pointer.
  ASSERT_NE(workspace.fileList[1].note(), nullptr);
  EXPECT_EQ(workspace.fileList[1].note()->problem, RowProblem::kTakenByEarlierRow);
  EXPECT_EQ(workspace.fileList[2].note(), nullptr);
}

TEST_F(NamesFromTextPreviewTest, NoEditorGivesNothingAndNoRowsNeedNoLines) {
  // A second workspace whose nameList is left as built, unlike the fixture's. It shares the host,
  // so its status line and progress can be read there.
  Workspace bare(host, inputs, inputs, queue.MakeHandover(), EngineOperations());
  // Compares addresses and not contents: the list must be the very object that NoPreviewInputs
  // gives.
  ASSERT_EQ(&bare.nameList->NameListNow(), &NoPreviewInputs().NameListNow());
  ASSERT_TRUE(bare.runner.TryRun({OperationCode::kPreviewNamesFromText}));
  // This workspace has a runner of its own, so the test pumps the queue until that runner is done;
  // the host is read after that.
  queue.PumpUntil([&bare] { return !bare.runner.busy(); });
  // No text for no rows is a matching count of 0 and 0, so the run ends with the plain status and
  // no refusal.
  EXPECT_EQ(host.status, "Edit New Names");
  EXPECT_EQ(host.progressMaximum, 0);
}

}  // namespace
}  // namespace tamsor::test
