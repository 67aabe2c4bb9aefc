#include "transforms/regex_replace.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/engine_fixture.h"
#include "tests/support/listed_rows.h"

namespace tamsor::test {
namespace {

const std::string kGaNaCp949 = "\xB0\xA1\xB3\xAA";
const std::string kGaNaUtf8 = "\xEA\xB0\x80\xEB\x82\x98";
// Exponential backtracking: only the match limit ends this search.
const std::string kPathological = "^(a+)+$";
const std::string kThirtyAsAndBang = std::string(30, 'a') + "!";

// The budget tests run on both matchers: the budget must hold whichever one runs.
// (Where the library has no JIT, kJit runs the interpreter.)
constexpr PatternMatcher kBothMatchers[] = {PatternMatcher::kInterpreter, PatternMatcher::kJit};

// The program's choice, the interpreter, and the JIT where it passed the probe (a JIT
// that failed it is known to miss some of the matches below).
std::vector<PatternMatcher> SoundMatchers() {
  std::vector<PatternMatcher> matchers{PatternMatcher::kChosen, PatternMatcher::kInterpreter};
  if (BytePattern::JitIsSound())
    matchers.push_back(PatternMatcher::kJit);
  return matchers;
}

std::string Describe(const BytePattern& pattern) {
  return pattern.usesJit() ? " (JIT)" : " (interpreter)";
}

TEST(BytePattern, Examples) {
  const std::optional<std::string> unchanged;  // no match, or a search gave up
  const struct {
    const char* what;
    std::string pattern;
    bool caseless;
    std::string replacement, text;
    std::optional<std::string> expected;
  } cases[] = {
      {"every match", "[0-9]+", false, "#", "track12_v3.mp3", "track#_v#.mp#"},
      {"the replacement is literal", "(a)(b)", false, "$2$1", "abc", "$2$1c"},
      {"no reference is expanded", "(a)", false, "${1}\\1$&$$\\n", "a", "${1}\\1$&$$\\n"},
      {"^ matches only at offset 0", "^a", false, "x", "aaa", "xaa"},
      {"\\B sees the byte before the offset", "\\Bx", false, "y", "axx", "ayy"},
      {"look-behind sees the byte before the offset", "(?<=a)a", false, "b", "aaa", "abb"},
      {"caseless, upper", "abc", true, "_", "ABC", "_"},
      {"caseless, mixed", "abc", true, "_", "aBc", "_"},
      {"case counts, upper", "abc", false, "_", "ABC", unchanged},
      {"case counts, lower", "abc", false, "_", "abc", "_"},
      {"caseless folds only ASCII", "\xE4", true, "_", "\xC4", unchanged},
      {"a dot is one byte (CP949)", ".", false, "_", kGaNaCp949, "____"},
      {"a dot is one byte (UTF-8)", ".", false, "_", kGaNaUtf8, "______"},
      {"\\w is ASCII only", "\\w+", false, "_", "\xE9t\xE9_1", "\xE9_\xE9_"},
      {"pattern bytes that are not UTF-8", "\\xFF+|\x80", false, "Y",
       "a\xFF\xFF"
       "b\x80",
       "aYbY"},
      {"same name again", "a", false, "a", "banana", "banana"},
      {"empty replacement deletes", "[0-9]", false, "", "a1b22c", "abc"},
      {"one whole match becomes empty", "[0-9]+", false, "", "123", ""},
      {"nothing matches", "z", false, "_", "abc", unchanged},
      {"an empty name can still match", "^$", false, "new", "", "new"},
      {"invalid pattern matches nothing", "(", false, "_", "(abc", unchanged},
      {"no UTF mode from inside the pattern", "(*UTF).", false, "_", kGaNaUtf8, unchanged},
      {"no Unicode properties from inside", "(*UCP)\\w", false, "_", "\xE9", unchanged},
      {"$ only at the very end", "$", false, "!", "ab\n", "ab\n!"},
      {"pathological pattern gives up", kPathological, false, "_", kThirtyAsAndBang, unchanged},
      {"a long name is within the limits", "(a|b)*c", false, "_", std::string(2000, 'a') + "c",
       "_"},
      {"giving up after a match leaves all", "^x|(a+)+y", false, "_", "x" + kThirtyAsAndBang,
       unchanged},
      // Empty matches: no second empty match where the last one ended.
      {"empty matches: star", "x*", false, "-", "ab", "-a-b-"},
      {"empty matches: end anchor", "$", false, "!", "ab", "ab!"},
      {"empty matches: look-ahead", "(?=a)", false, "^", "banana", "b^an^an^a"},
      {"empty match after a non-empty one", "a*", false, "X", "baaac", "XbXXcX"},
      {"empty matches: word boundaries", "\\b", false, "|", "ab cd", "|ab| |cd|"},
      {"empty then non-empty at the same place", "(?=b)|b", false, "_", "abc", "a__c"},
      // An empty alternative before a repeated item: a start-of-match optimisation in
      // some JIT versions finds no match in these.
      {"empty alternative, then spaces", "(\\.|)\\s*\\.", false, "_", "Photo.txt", "Photo_txt"},
      {"the same without the alternative", "\\.?\\s*\\.", false, "_", "Photo.txt", "Photo_txt"},
      {"empty alternative, then a letter", "(a|)b*a", false, "x", "a.txt", "x.txt"},
      {"empty alternative, no group", "(?:IMG|)_*I", false, "x", "IMG_01.jpg", "xMG_01.jpg"},
  };
  for (const PatternMatcher matcher : SoundMatchers()) {
    for (const auto& c : cases) {
      const BytePattern pattern(c.pattern, c.caseless, matcher);
      EXPECT_EQ(pattern.ReplaceAll(c.text, c.replacement), c.expected)
          << c.what << Describe(pattern);
    }
  }
}

// Exponential backtracking inside a look-ahead, at every byte of a run of 'a': each
// search ends within the engine's limits, the walk over the name does not.
const std::string kBacktracksAtEveryByte = "(?=(a|a){1,15}c)?.";
// Every search is linear, but each one looks at the rest of the name: the walk over a
// long name is quadratic.
const std::string kRescansTheRest = "[ab].*[xy]|z";

TEST(BytePattern, ANameWhoseWalkCostsTooMuchIsLeftAlone) {
  const std::optional<std::string> unchanged;
  const struct {
    const char* what;
    std::string pattern, text;
    std::optional<std::string> expected;
  } cases[] = {
      {"backtracking at every byte", kBacktracksAtEveryByte, std::string(255, 'a'), unchanged},
      {"the same pattern where it cannot backtrack", kBacktracksAtEveryByte, std::string(255, 'b'),
       std::string(255, '_')},
      {"a walk that rescans a long name", kRescansTheRest, std::string(254, 'a') + "z", unchanged},
      {"the same walk over a short name", kRescansTheRest, "aaz", "aa_"},
  };
  for (const PatternMatcher matcher : kBothMatchers) {
    for (const auto& c : cases) {
      const BytePattern pattern(c.pattern, false, matcher);
      EXPECT_EQ(pattern.ReplaceAll(c.text, "_"), c.expected) << c.what << Describe(pattern);
    }
  }
}

// Real work on the longest names a file system allows: none of it may be cut short.
TEST(BytePattern, LongNamesGetTheWorkTheyNeed) {
  std::string alternating;
  for (int i = 0; i < 127; ++i)
    alternating += "ab";
  const std::string numbered = std::string(240, 'x') + "12345.jpeg";
  std::string words;
  while (words.size() < 240)
    words += "copy and paste ";
  const struct {
    const char* what;
    std::string pattern, replacement, text, expected;
  } cases[] = {
      {"a group repeated over the whole name", "(a|b)*c", "_", alternating + "c", "_"},
      {"twenty alternatives repeated", "(a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q|r|s|t)+$", "_",
       std::string(255, 't'), "_"},
      {"a lazy start before the number", "^(.*?)(\\d+)(\\.\\w+)$", "_", numbered, "_"},
      {"greedy groups backing off", "^(.*)x(.*)\\.(.*)$", "_", numbered, "_"},
      {"a look-ahead at every byte", "(?:(?!paste).)+", "_", words + "x",
       [] {
         std::string s = "_";  // each run ends before "paste"; the next starts after its 'p'
         for (int i = 0; i < 16; ++i)
           s += "p_";
         return s;
       }()},
      {"a match at every byte", ".", "_", std::string(255, 'n'), std::string(255, '_')},
      {"an empty match at every byte", "x*", "-", std::string(255, 'n'),
       [] {
         std::string s = "-";
         for (int i = 0; i < 255; ++i)
           s += "n-";
         return s;
       }()},
  };
  for (const PatternMatcher matcher : kBothMatchers) {
    for (const auto& c : cases) {
      const BytePattern pattern(c.pattern, false, matcher);
      EXPECT_EQ(pattern.ReplaceAll(c.text, c.replacement), c.expected)
          << c.what << Describe(pattern);
    }
  }
}

TEST(BytePattern, InvalidPatternIsNotValidAndSaysWhere) {
  const BytePattern unclosed("IMG(a", false);
  EXPECT_FALSE(unclosed.valid());
  EXPECT_EQ(unclosed.error(), "missing closing parenthesis at offset 5");
  const BytePattern reversed("[z-a]", true);
  EXPECT_FALSE(reversed.valid());
  EXPECT_TRUE(reversed.error().ends_with(" at offset 3")) << reversed.error();
  const BytePattern fine("a()", false);
  EXPECT_TRUE(fine.valid());
  EXPECT_EQ(fine.error(), "");
}

TEST(BytePattern, TheProgramsMatcherFollowsTheProbe) {
  const BytePattern chosen("[0-9]+", false);
  const BytePattern jit("[0-9]+", false, PatternMatcher::kJit);
  EXPECT_FALSE(BytePattern("[0-9]+", false, PatternMatcher::kInterpreter).usesJit());
  // A library without a JIT has neither; one whose JIT passed the probe keeps it.
  EXPECT_EQ(chosen.usesJit(), jit.usesJit() && BytePattern::JitIsSound());
}

class PreviewRegexReplaceTest : public EngineTest {
 protected:
  void SetRows(std::initializer_list<test::ListedRow> rows) {
    workspace.fileList = test::ListOf(rows);
  }
  void SetRows(FileList rows) { workspace.fileList = std::move(rows); }
  void RunWith(std::string pattern, std::string replacement, bool matchCase = true) {
    inputs.replace = {std::move(pattern), std::move(replacement), matchCase};
    Run({OperationCode::kPreviewRegexReplace});
  }
  // Rows whose new names differ from their titles and whose statuses come from
  // earlier runs, so that any row the operation touches shows it.
  static FileList RowsWithHistory() {
    return test::ListOf({
        {"a1.txt", "a1.txt", "", "/d/a1.txt", 2},
        {"b.txt", "b_renamed.txt", "Ready", "/d/b.txt", 3},
        {"c.txt", "c.txt", "Success", "/d/c.txt", 4},
        {"d.txt", "d-fail.txt", "Fail", "/d/d.txt", 5},
        {"e.txt", "e.txt", "Skip", "/d/e.txt", 6},
    });
  }
  void ExpectUnchanged() const {
    const FileList before = RowsWithHistory();
    const FileList& after = workspace.fileList;
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].title(), before[i].title());
      EXPECT_EQ(after[i].newName(), before[i].newName());
      EXPECT_EQ(after[i].status(), before[i].status());
      EXPECT_EQ(after[i].path(), before[i].path());
      EXPECT_EQ(after[i].iconIndex(), before[i].iconIndex());
    }
  }
};

TEST_F(PreviewRegexReplaceTest, RowsWithoutAMatchKeepNameAndStatus) {
  SetRows(RowsWithHistory());
  RunWith("[0-9]", "#");
  EXPECT_EQ(NewNames(),
            (std::vector<std::string>{"a#.txt", "b_renamed.txt", "c.txt", "d-fail.txt", "e.txt"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "Ready", "Success", "Fail", "Skip"}));
  EXPECT_EQ(host.progressMaximum, 5);
  EXPECT_EQ(host.progressPosition, 5);
  EXPECT_EQ(host.listRepaints, 1);
  EXPECT_TRUE(host.statusHistory.empty());  // the dialog writes "Use RegEx Rename"
}

TEST_F(PreviewRegexReplaceTest, ChangedRowsGetTheirStatusFromTheTitle) {
  SetRows({
      {"x.txt", "x.txt", "Fail", "/d/x.txt", 2},   // changes: "Ready"
      {"y", "y.jpg", "Success", "/d/y", 3},        // back to its title: ""
      {"123", "123", "", "/d/123", 4},             // one whole match, deleted: "Ready"
      {"q.md", "q.md.old", "Skip", "/d/q.md", 5},  // an empty match put back: untouched
      {"m.md", "m2.md", "Fail", "/d/m.md", 6},     // no match: untouched
  });
  RunWith("\\.txt$|\\.jpg$|^[0-9]+$|^(?=q)", "");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"x", "y", "", "q.md.old", "m2.md"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "", "Ready", "Skip", "Fail"}));

  SetRows({{"t", "banana", "Fail", "/d/t", 2}});
  RunWith("a", "a");  // every match is put back as it was
  EXPECT_EQ(NewNames(), std::vector<std::string>{"banana"});
  EXPECT_EQ(Statuses(), std::vector<std::string>{"Fail"});
}

TEST_F(PreviewRegexReplaceTest, CaseOptionComesFromTheDialogAndRunsStack) {
  SetRows({{"Report.TXT", "Report.TXT", "", "/d/Report.TXT", 2}});
  RunWith("txt", "md", /*matchCase=*/true);
  EXPECT_EQ(NewNames(), std::vector<std::string>{"Report.TXT"});
  RunWith("txt", "md", /*matchCase=*/false);
  EXPECT_EQ(NewNames(), std::vector<std::string>{"Report.md"});
  RunWith("^report", "Memo", /*matchCase=*/false);  // works on the first run's result
  EXPECT_EQ(NewNames(), std::vector<std::string>{"Memo.md"});
  EXPECT_EQ(Statuses(), std::vector<std::string>{"Ready"});
}

TEST_F(PreviewRegexReplaceTest, EmptyPatternTouchesNothing) {
  SetRows(RowsWithHistory());
  RunWith("", "x", /*matchCase=*/false);
  ExpectUnchanged();
  EXPECT_EQ(host.progressMaximum, -1);
  EXPECT_EQ(host.progressPosition, 0);
  EXPECT_EQ(host.listRepaints, 0);

  // The run returned before its end; the next one runs as usual.
  RunWith("[0-9]", "#");
  EXPECT_EQ(NewNames()[0], "a#.txt");
}

TEST_F(PreviewRegexReplaceTest, InvalidPatternChangesNoRowAndSaysWhy) {
  SetRows(RowsWithHistory());
  RunWith("IMG(a", "x");
  ExpectUnchanged();
  EXPECT_EQ(host.progressMaximum, 5);
  EXPECT_EQ(host.progressPosition, 5);
  EXPECT_EQ(host.listRepaints, 1);
  // The dialog has written "Use RegEx Rename" as the run started; the run says why
  // nothing changed.
  EXPECT_EQ(host.statusHistory,
            std::vector<std::string>{
                "Use RegEx Rename - invalid pattern: missing closing parenthesis at offset 5"});

  RunWith("IMG([", "x");
  ExpectUnchanged();
  const std::string status = host.status;
  const std::string start = "Use RegEx Rename - invalid pattern: ";
  EXPECT_TRUE(status.starts_with(start) && status.size() > start.size() + 12) << status;
  EXPECT_TRUE(status.ends_with("] for character class at offset 5")) << status;
}

TEST_F(PreviewRegexReplaceTest, EmptyListStillEndsTheRun) {
  RunWith("a", "b");
  EXPECT_EQ(host.progressMaximum, 0);
  EXPECT_EQ(host.listRepaints, 1);
}

TEST_F(PreviewRegexReplaceTest, PathologicalPatternLeavesItsRowAndGoesOn) {
  SetRows({
      {kThirtyAsAndBang, kThirtyAsAndBang, "Fail", "/d/" + kThirtyAsAndBang, 2},
      {"aaa", "aaa", "", "/d/aaa", 3},
      {"b", "b", "", "/d/b", 4},
  });
  RunWith(kPathological, "Z");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{kThirtyAsAndBang, "Z", "b"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Fail", "Ready", ""}));
  EXPECT_EQ(host.progressPosition, 3);
}

TEST_F(PreviewRegexReplaceTest, EveryNameHasABudgetOfItsOwn) {
  const std::string costly(255, 'a');
  SetRows({
      {costly, costly, "", "/d/1/" + costly, 2},
      {"aab", "aab", "", "/d/2/aab", 3},  // cheap: changes
      {costly, costly, "Fail", "/d/3/" + costly, 4},
      {"ba", "ba", "", "/d/4/ba", 5},  // after a name that used up its budget
  });
  RunWith(kBacktracksAtEveryByte, "_");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{costly, "___", costly, "__"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"", "Ready", "Fail", "Ready"}));
  EXPECT_EQ(host.progressPosition, 4);
  EXPECT_TRUE(host.statusHistory.empty());
}

TEST_F(PreviewRegexReplaceTest, NamesThatAreNotUtf8AreSearchedAndRewrittenByteExact) {
  const std::string name =
      "\xFF\xFE"
      "foo\x80\xC3(.\xB0\xA1";
  SetRows({{name, name, "", "/d/" + name, 2}});
  RunWith("foo|\\x80|\xB0\xA1$", "\xEA\xB0\x80");
  EXPECT_EQ(NewNames(), std::vector<std::string>{"\xFF\xFE\xEA\xB0\x80\xEA\xB0\x80\xC3(."
                                                 "\xEA\xB0\x80"});
  RunWith("[\\x80-\\xFF]{2}\\(", "-");  // a class of high bytes, one byte each
  EXPECT_EQ(NewNames(), std::vector<std::string>{"\xFF\xFE\xEA\xB0\x80\xEA\xB0-."
                                                 "\xEA\xB0\x80"});
  EXPECT_EQ(workspace.fileList[0].title(), name);
}

TEST_F(PreviewRegexReplaceTest, EmptyMatchesEndAndVisitEveryRow) {
  const struct {
    std::string pattern, replacement;
    std::vector<std::string> names, expected;
  } cases[] = {
      {"x*", "-", {"ab", "", "xx", "axb"}, {"-a-b-", "-", "--", "-a--b-"}},
      {"$", ".bak", {"a.txt", "", "b"}, {"a.txt.bak", ".bak", "b.bak"}},
      {"(?=a)", "_", {"banana", "bcd", "a"}, {"b_an_an_a", "bcd", "_a"}},
      {"a*", "X", {"baaac", "aaa", "c"}, {"XbXXcX", "XX", "XcX"}},
  };
  for (const auto& c : cases) {
    FileList rows;
    for (const std::string& name : c.names)
      test::AppendListed(rows, {"t", name, "Skip", "/d/t", 2});
    SetRows(rows);
    RunWith(c.pattern, c.replacement);
    EXPECT_EQ(NewNames(), c.expected) << c.pattern;
    EXPECT_EQ(host.progressMaximum, static_cast<long long>(c.names.size())) << c.pattern;
    EXPECT_EQ(host.progressPosition, static_cast<long long>(c.names.size())) << c.pattern;
  }
}

}  // namespace
}  // namespace tamsor::test
