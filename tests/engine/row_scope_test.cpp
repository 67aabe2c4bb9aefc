/*
 * Checks how work on a file list is limited to a set of rows, given as half-open ranges of row
 * indexes. The first tests pin the range arithmetic and the scope built on it. The preview tests
 * run the same operation over two equal lists, one scoped and one whole, and compare them row by
 * row; the apply tests rename real files in a temporary folder. The last tests turn wildcards or
 * patterns into such ranges. The workspace holds a pointer to the fixture's scope source, so a
 * test changes the scope by assigning to that source before the next run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"
#include "tests/support/listed_rows.h"
#include "tests/support/temp_dir.h"
#include "transforms/title_match.h"

namespace tamsor::test {
namespace {

TEST(RowRangesTest, JoinUniteAndInvert) {
  // Ranges are half-open, so {3, 3} holds no row and disappears. The result is in ascending order
  // with touching ranges merged: {0, 2} and {2, 4} share no row, yet become {0, 4}. A range inside
  // another must not shorten it: {1, 2} leaves {0, 5} as it is, and {4, 9} then extends it to 9.
  const struct {
    RowRanges given;
    RowRanges joined;
  } joins[] = {
      {{}, {}},
      {{{3, 3}}, {}},
      {{{5, 7}, {0, 2}}, {{0, 2}, {5, 7}}},
      {{{0, 2}, {2, 4}}, {{0, 4}}},
      {{{0, 5}, {1, 2}, {4, 9}}, {{0, 9}}},
  };
  for (const auto& c : joins)
    EXPECT_EQ(JoinedRanges(c.given), c.joined);

  // Touching ranges merge whichever argument they come from: {0, 2} with {2, 3} gives {0, 3}, and
  // {5, 6} with {6, 8} gives {5, 8}. {10, 11} touches nothing and stays apart.
  EXPECT_EQ(UnitedRanges({{0, 2}, {6, 8}}, {{2, 3}, {5, 6}, {10, 11}}),
            (RowRanges{{0, 3}, {5, 8}, {10, 11}}));
  EXPECT_EQ(UnitedRanges({}, {{1, 2}}), (RowRanges{{1, 2}}));

  // The second argument is the length of the list, which bounds the complement: with no range
  // given, rows 0 to 3 are left.
  EXPECT_EQ(InvertedRanges({}, 4), (RowRanges{{0, 4}}));
  EXPECT_EQ(InvertedRanges({{0, 4}}, 4), RowRanges{});
  EXPECT_EQ(InvertedRanges({{1, 2}, {3, 4}}, 6), (RowRanges{{0, 1}, {2, 3}, {4, 6}}));
  // Ranges past the end of the list count for nothing.
  EXPECT_EQ(InvertedRanges({{2, 9}, {12, 14}}, 4), (RowRanges{{0, 2}}));
}

TEST(RowRangesTest, ScopeHasItsRowsAndCountsThemWithinTheList) {
  // A default scope has no bounds, so its count is just the length of the list asked about.
  const RowScope every;
  EXPECT_TRUE(every.everyRow());
  EXPECT_TRUE(every.Has(123456));
  EXPECT_EQ(every.CountIn(7), 7u);

  // Given out of order, the ranges still stand for rows 1, 5, 6 and 7.
  const RowScope some = RowScope::Only({{5, 8}, {1, 2}});
  EXPECT_FALSE(some.everyRow());
  std::vector<std::size_t> in;
  for (std::size_t row = 0; row < 10; ++row) {
    if (some.Has(row))
      in.push_back(row);
  }
  EXPECT_EQ(in, (std::vector<std::size_t>{1, 5, 6, 7}));
  EXPECT_EQ(some.CountIn(10), 4u);
  // A list of six rows cuts {5, 8} down to row 5; with row 1 that makes two.
  EXPECT_EQ(some.CountIn(6), 2u);

  // No ranges means no rows, the opposite of a default scope.
  const RowScope none = RowScope::Only({});
  EXPECT_FALSE(none.Has(0));
  EXPECT_EQ(none.CountIn(5), 0u);
}

TEST(RowRangesTest, RowsInScopeWalkTheirRowsInListOrder) {
  FileList list;
  for (const char* name : {"a", "b", "c", "d", "e"})
    AppendListed(list, {name, name, "", std::string("/d/") + name});
  // Puts the titles walked and size() into one string, so a count that disagrees with the walk
  // fails too: rows 0, 1 and 3 give "abd:3".
  const auto titles = [&](const RowScope& scope) {
    std::string walked;
    RowsInScope rows(list, scope);
    for (const FileList::Row row : rows)
      walked += row.title();
    return walked + ":" + std::to_string(rows.size());
  };
  EXPECT_EQ(titles(RowScope()), "abcde:5");
  EXPECT_EQ(titles(RowScope::Only({{3, 4}, {0, 2}})), "abd:3");
  EXPECT_EQ(titles(RowScope::Only({{4, 9}})), "e:1");  // cut at the list's end
  EXPECT_EQ(titles(RowScope::Only({})), ":0");
}

// The rows as the list shows them; the marks of the check may differ.
std::vector<std::string> Shown(const FileList& rows) {
  std::vector<std::string> shown;
  for (const FileList::ConstRow row : rows) {
    shown.push_back(std::string(row.title()) + " | " + std::string(row.newName()) + " | " +
                    std::string(row.statusText()) + " | " + std::string(row.path()));
  }
  return shown;
}

// Two lists of the same files: one previewed whole, one with only some rows in scope.
class ScopedPreviewsTest : public testing::Test {
 protected:
  // Rows 0 to 5 in the order of the drop. Of the rows in scope, only b22.jpg has a "2" in it, so
  // the plain replace case relies on that name to show a change.
  static constexpr const char* kNames[] = {"a1.txt", "b22.jpg",   "C3.png",
                                           "d4",     "e5.tar.gz", "f.JPG"};
  void SetUp() override {
    std::vector<std::string> paths;
    for (const char* name : kNames)
      paths.push_back(dir.WriteFile(name));
    // Both lists start with the same names and statuses, which leaves the scope as the only
    // difference between them.
    for (EngineFixture* list : {&scoped, &whole}) {
      list->Drop(paths);
      // An earlier preview's result, which the rows out of scope must keep.
      list->workspace.fileList[0].SetNewName("earlier.txt");
      list->workspace.fileList[0].SetStatus(RowStatus::kReady);
      // Row 3 is out of scope like row 0 but carries a failure, so a preview that cleared either
      // kind of status would be noticed.
      list->workspace.fileList[3].SetNewName("d4");
      list->workspace.fileList[3].SetStatus(RowStatus::kFail);
      list->inputs.replace = {"2", "#", false, false, ReplaceScope::kWhole};
    }
    // Rows 1, 2 and 4. The gap puts row 3, which must not change, between rows that do.
    scopeSource.scope = RowScope::Only({{1, 3}, {4, 5}});
    scoped.workspace.rowScope = &scopeSource;
  }

  // One folder can serve both lists because no test of this fixture renames a file: the only apply
  // runs with an empty scope.
  TempDir dir;
  EngineFixture scoped;
  EngineFixture whole;
  FixedRowScope scopeSource;
};

TEST_F(ScopedPreviewsTest, PreviewsChangeOnlyTheRowsInScope) {
  const struct {
    const char* name;
    OperationCode code;
    const char* addedText;
    DateSource dateSource;
    const char* find;
    // Set for the previews that report progress; for the others the host's maximum is not
    // compared.
    bool steps;
  } cases[] = {
      {"replace", OperationCode::kPreviewReplace, "", DateSource::kToday, "2", true},
      {"pattern replace", OperationCode::kPreviewRegexReplace, "", DateSource::kToday, "[0-9]+",
       true},
      {"delete name", OperationCode::kPreviewDeleteName, "", DateSource::kToday, "", false},
      {"head", OperationCode::kPreviewAddHead, "H_", DateSource::kToday, "", false},
      {"tail", OperationCode::kPreviewAddTail, "_T", DateSource::kToday, "", false},
      {"today's date", OperationCode::kPreviewAddDate, "_D", DateSource::kToday, "", false},
      {"date modified", OperationCode::kPreviewAddDate, "_%Y", DateSource::kModified, "", true},
      {"case", OperationCode::kPreviewChangeCase, "", DateSource::kToday, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The inputs must match in both lists, or a difference in the results could come from them and
    // not from the scope.
    for (EngineFixture* list : {&scoped, &whole}) {
      list->inputs.addedText = c.addedText;
      list->inputs.dateSource = c.dateSource;
      list->inputs.replace.find = c.find;
      list->inputs.caseOptions = {LetterCase::kUpper, CasePart::kNameAndExtension, false};
    }
    // Taken after the inputs are set and before the run, as the expected value for the rows out of
    // scope.
    const std::vector<std::string> before = Shown(scoped.workspace.fileList);
    scoped.Run({c.code});
    whole.Run({c.code});
    const std::vector<std::string> after = Shown(scoped.workspace.fileList);
    const std::vector<std::string> wholeAfter = Shown(whole.workspace.fileList);
    for (std::size_t i = 0; i < after.size(); ++i) {
      // In scope, what the preview gives every row; out of it, what the row showed.
      EXPECT_EQ(after[i], scopeSource.scope.Has(i) ? wholeAfter[i] : before[i]) << "row " << i;
    }
    // A preview that did nothing to either list would pass the comparison above; this catches it.
    EXPECT_NE(after, before);
    if (c.steps) {  // a preview with a progress bar counts the rows in scope
      EXPECT_EQ(scoped.host.progressMaximum, 3);
    }
    // Back to the same start for the next case.
    for (EngineFixture* list : {&scoped, &whole}) {
      // The reset goes over the whole list, not just the scope, because the preview of the
      // unscoped list may have changed rows 0, 3 and 5 as well.
      for (std::size_t i = 0; i < std::size(kNames); ++i) {
        // A Row is a handle into the list: calls on this const local change the list's own data.
        const FileList::Row row = list->workspace.fileList[i];
        row.ResetNewName();
        row.SetStatus(RowStatus::kNone);
      }
      list->workspace.fileList[0].SetNewName("earlier.txt");
      list->workspace.fileList[0].SetStatus(RowStatus::kReady);
      list->workspace.fileList[3].SetNewName("d4");
      list->workspace.fileList[3].SetStatus(RowStatus::kFail);
    }
  }
}

TEST_F(ScopedPreviewsTest, DateSummaryCountsTheRowsInScope) {
  scoped.inputs.dateSource = DateSource::kModified;
  scoped.inputs.addedText = "";  // the format gives no text
  scoped.Run({OperationCode::kPreviewAddDate});
  EXPECT_EQ(scoped.host.status,
            "Add date modified - the format gave no text, so no name was changed");
  // The bar still runs to its end over the three rows in scope, although no name is changed.
  EXPECT_EQ(scoped.host.progressMaximum, 3);
  EXPECT_EQ(scoped.host.progressPosition, 3);
}

TEST_F(ScopedPreviewsTest, NumberingCountsOnlyTheRowsInScopeInListOrder) {
  scoped.workspace.numbering.digits = NumberingOptions::kAutoDigits;
  scoped.workspace.numbering.start = 8;
  // A scope names positions, not files. After the swap rows 1, 2 and 4 are e5.tar.gz, C3.png and
  // b22.jpg, and they are numbered in that order.
  scoped.workspace.fileList.Swap(1, 4);  // list order, not the order of the drop
  const std::vector<std::string> before = Shown(scoped.workspace.fileList);
  scoped.Run({OperationCode::kPreviewNumbering});
  // Three rows: 8, 9, 10, two digits wide because the last of them needs two.
  EXPECT_EQ(scoped.NewNames(), (std::vector<std::string>{"earlier.txt", "08_e5.tar.gz", "09_C3.png",
                                                         "d4", "10_b22.jpg", "f.JPG"}));
  const std::vector<std::string> after = Shown(scoped.workspace.fileList);
  // Compares status and path too, which the list of new names above does not show.
  for (const std::size_t out : {0, 3, 5})
    EXPECT_EQ(after[out], before[out]);
}

TEST_F(ScopedPreviewsTest, AnEmptyScopeChangesNoRowAndCancelStillTakesEveryRowBack) {
  scopeSource.scope = RowScope::Only({});
  const std::vector<std::string> before = Shown(scoped.workspace.fileList);
  for (const OperationCode code :
       {OperationCode::kPreviewReplace, OperationCode::kPreviewNumbering,
        OperationCode::kPreviewDeleteName, OperationCode::kApplyRenames}) {
    scoped.Run({code});
    EXPECT_EQ(Shown(scoped.workspace.fileList), before);
  }
  // This is the status of the last run, the apply; with no row in scope its three counts are zero.
  EXPECT_EQ(scoped.host.status, "Result - Success : 0, Fail : 0, Skip : 0");
  EXPECT_EQ(dir.List().size(), std::size(kNames));

  // Cancel is for the whole list, whatever is selected.
  scoped.Run({OperationCode::kCancelPreview});
  // The scope is still empty here, yet row 0 gives up "earlier.txt" for its own name again.
  EXPECT_EQ(scoped.NewNames(), (std::vector<std::string>(std::begin(kNames), std::end(kNames))));
}

class ScopedApplyTest : public EngineTest {
 protected:
  void SetUp() override { workspace.rowScope = &scopeSource; }
  // Writes and drops the files, then sets new names and the ready status by hand, so no preview
  // operation takes part. New names go to rows by position, so there must not be more of them than
  // files.
  void Preview(const std::vector<std::string>& names, const std::vector<std::string>& newNames) {
    std::vector<std::string> paths;
    for (const std::string& name : names)
      paths.push_back(dir.WriteFile(name));
    Drop(paths);
    for (std::size_t i = 0; i < newNames.size(); ++i) {
      workspace.fileList[i].SetNewName(newNames[i]);
      workspace.fileList[i].SetStatus(RowStatus::kReady);
    }
  }

  TempDir dir;
  FixedRowScope scopeSource;
};

TEST_F(ScopedApplyTest, RenamesOnlyTheRowsInScopeAndTheOthersKeepWhatTheyShow) {
  // The last row's new name equals its old one: it is in scope, but ends as a skip and not as a
  // rename.
  Preview({"a", "b", "c", "d", "e"}, {"A", "B", "C", "D", "e"});
  scopeSource.scope = RowScope::Only({{0, 1}, {2, 3}, {4, 5}});
  Run({OperationCode::kApplyRenames});
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"A", "C", "b", "d", "e"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Success", "Ready", "Success", "Ready", "Skip"}));
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"A", "B", "C", "D", "e"}));
  // Out of scope, row 1 shows the new name "B" while its path is still that of the old file.
  EXPECT_EQ(workspace.fileList[1].path(), dir / "b");
  EXPECT_EQ(host.status, "Result - Success : 2, Fail : 0, Skip : 1");
  // Progress counts the skipped row as well, while the record of the apply below counts just the
  // two renames.
  EXPECT_EQ(host.progressMaximum, 3);
  ASSERT_TRUE(workspace.lastApply.has_value());
  EXPECT_EQ(workspace.lastApply->itemsRenamed, 2u);

  // The rest, once they are selected.
  scopeSource.scope = RowScope::Only({{1, 2}, {3, 4}});
  Run({OperationCode::kApplyRenames});
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"A", "B", "C", "D", "e"}));
}

TEST_F(ScopedApplyTest, ARowOutOfScopeHoldsItsNameForTheRowsInScope) {
  // A chain: a -> b while b -> c. With both in scope b moves first; with only the first,
  // b stays, and its name is taken.
  Preview({"a", "b"}, {"b", "c"});
  scopeSource.scope = RowScope::Only({{0, 1}});
  Run({OperationCode::kApplyRenames});
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Fail", "Ready"}));
  // Has to stop the test on null, since the next line reads through the pointer.
  ASSERT_NE(workspace.fileList[0].note(), nullptr);
  EXPECT_EQ(workspace.fileList[0].note()->problem, RowProblem::kTakenOnDisk);

  // An earlier failure does not bar a row from the next apply: with both rows in scope, b moves to
  // c and a can take the freed name.
  scopeSource.scope = RowScope();
  Run({OperationCode::kApplyRenames});
  // The content tells which file this is: the one first written as "a" now sits at b.
  EXPECT_EQ(ReadFile(dir / "b"), "a");
  EXPECT_EQ(ReadFile(dir / "c"), "b");
}

TEST(MatchTitlesTest, WildcardsAndPatternsFindTheirRows) {
  FileList list;
  for (const char* title : {"IMG_1.jpg", "img_2.JPG", "notes.txt", "DSC_3.png", "a.jpeg",
                            "\xEC\x82\xAC\xEC\xA7\x84.png"}) {
    AppendListed(list, {title, title, "", std::string("/d/") + title});
  }
  // Neighbouring matches come back as one range: " *.png ; notes.*;" finds rows 2, 3 and 5, so {2,
  // 4} and {5, 6}. Spaces around a part and the empty part after the last semicolon add nothing. A
  // pattern may match anywhere in a title, so "x" finds notes.txt.
  const struct {
    const char* text;
    bool usePattern, matchCase, invert;
    RowRanges rows;
  } cases[] = {
      {"*.jpg", false, false, false, {{0, 2}}},  // letter case does not count in a wildcard
      {"*.jpg;*.png", false, false, false, {{0, 2}, {3, 4}, {5, 6}}},
      {" *.png ; notes.*;", false, false, false, {{2, 4}, {5, 6}}},
      {"?.jpeg", false, false, false, {{4, 5}}},
      {"*.gif", false, false, false, {}},
      {"*.jpg", false, false, true, {{2, 6}}},
      {"\xEC\x82\xAC*", false, false, false, {{5, 6}}},
      {"^img_", true, false, false, {{0, 2}}},
      {"^img_", true, true, false, {{1, 2}}},
      {"\\d\\.(jpg|png)$", true, false, false, {{0, 2}, {3, 4}}},
      {"\\d\\.(jpg|png)$", true, true, false, {{0, 1}, {3, 4}}},
      {"^img_", true, false, true, {{2, 6}}},
      {"x", true, false, false, {{2, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.usePattern ? " (pattern)" : "") +
                 (c.matchCase ? " (case)" : "") + (c.invert ? " (inverted)" : ""));
    const TitleMatch match = MatchTitles(list, {c.text, c.usePattern, c.matchCase, c.invert});
    // Finding no row is not an error: "*.gif" gives no ranges and an empty message too.
    EXPECT_EQ(match.error, "");
    EXPECT_EQ(match.rows, c.rows);
  }
}

TEST(MatchTitlesTest, AnInvalidPatternFindsNothingAndSaysWhy) {
  FileList list;
  AppendListed(list, {"a(b", "a(b", "", "/d/a(b"});
  // Inverting must not turn the failure into a match of the whole list, so both settings expect no
  // rows.
  for (const bool invert : {false, true}) {
    const TitleMatch match = MatchTitles(list, {"a(b", true, false, invert});
    EXPECT_EQ(match.error, "missing closing parenthesis at offset 3");
    EXPECT_TRUE(match.rows.empty());
  }
  // As wildcards the same text is only bytes.
  EXPECT_EQ(MatchTitles(list, {"a(b"}).rows, (RowRanges{{0, 1}}));
}

TEST(MatchTitlesTest, APatternThatRunsOutOfItsBudgetFindsNothing) {
  FileList list;
  // With two equal ways to take an "a", a run of fifteen alone can be matched in 2^15 = 32768
  // ways, and no "c" follows to end the search early.
  const std::string title(16, 'a');
  AppendListed(list, {title, title, "", "/d/" + title});
  // Here the lookahead fails at once, and being optional it is skipped, so "." matches. Finding
  // row 1 shows that the pattern is valid and that giving up on one title does not end the search.
  AppendListed(list, {"b", "b", "", "/d/b"});
  // Matches every title, but backtracks exponentially over a run of a's before it does:
  // that title is left out as a pattern replacement would leave it alone.
  EXPECT_EQ(MatchTitles(list, {"(?=(a|a){1,15}c)?.", true}).rows, (RowRanges{{1, 2}}));
}

}  // namespace
}  // namespace tamsor::test
