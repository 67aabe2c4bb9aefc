#include <gtest/gtest.h>

#include <optional>

#include "tests/support/engine_fixture.h"
#include "tests/support/listed_rows.h"
#include "transforms/regex_replace.h"

namespace tamsor::test {
namespace {

using Substituted = BytePattern::Substituted;

// CP949: 가 = B0 A1, 나 = B3 AA, and 똠 = 8C 63, whose second byte is the letter 'c'.
const std::string kGaNaCp949 = "\xB0\xA1\xB3\xAA";
const std::string kDdomCp949 = "\x8C\x63";
// UTF-8: 가 = EA B0 80, 나 = EB 82 98; é = C3 A9.
const std::string kGaNaUtf8 = "\xEA\xB0\x80\xEB\x82\x98";

// Both matchers, as in the program and where the JIT is known to be sound.
std::vector<PatternMatcher> Matchers() {
  std::vector<PatternMatcher> matchers{PatternMatcher::kInterpreter};
  if (BytePattern::JitIsSound())
    matchers.push_back(PatternMatcher::kJit);
  return matchers;
}

std::optional<std::string> Substitute(const BytePattern& pattern, std::string_view text,
                                      std::string_view replacement,
                                      CodePage codePage = CodePage::kUtf8) {
  std::string out = "left over";
  std::string error;
  const Substituted outcome = pattern.SubstituteAllInto(text, replacement, codePage, out, error);
  EXPECT_NE(outcome, Substituted::kInvalidReplacement) << error;
  if (outcome != Substituted::kReplaced)
    return std::nullopt;
  return out;
}

TEST(GroupReferences, Expansions) {
  const std::optional<std::string> unchanged;
  const struct {
    const char* what;
    std::string pattern, replacement, text;
    std::optional<std::string> expected;
    CodePage codePage = CodePage::kUtf8;
  } cases[] = {
      {"groups swapped", "(\\d+)-(\\d+)", "$2-$1", "10-20.txt", "20-10.txt"},
      {"every match expands its own groups", "(\\w)(\\d)", "$2$1", "a1b2.c3", "1a2b.3c"},
      {"$0 is the whole match", "[0-9]+", "<$0>", "a12b3", "a<12>b<3>"},
      {"braces end a number", "(a)(b)", "${2}0${1}", "ab", "b0a"},
      {"two digits", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "$10$1", "abcdefghij", "ja"},
      {"named groups", "(?<year>\\d{4})-(?<month>\\d\\d)", "${month}.${year}", "2019-07 trip",
       "07.2019 trip"},
      {"$$ is a dollar", "\\d+", "$$$0", "cost 5", "cost $5"},
      {"upper to the end", "(\\w+)_(\\w+)", "\\U$1_$2", "photo_beach", "PHOTO_BEACH"},
      {"upper until \\E", "(\\w+)_(\\w+)", "\\U$1\\E_$2", "photo_beach", "PHOTO_beach"},
      {"the next letter up", "(\\w+)_(\\w+)", "\\u$1 \\u$2", "photo_beach", "Photo Beach"},
      {"lower, and the next letter down", "^\\w+", "\\L$0 \\l$0", "ABC", "abc aBC"},
      {"forcers apply to literal text too", "x", "\\Uy$0", "x", "YX"},
      {"a group that took no part is empty", "(a)?b", "[$1]", "b", "[]"},
      {"of two alternatives, the other one is empty", "(x)|(y)", "<$1|$2>", "xy", "<x|><|y>"},
      {"conditional", "(x)?y", "${1:+set:unset}", "xy y", "set unset"},
      {"default for an unset group", "(x)?y", "${1:-none}", "y", "none"},
      {"an escaped backslash is no forcer", "a", "\\\\U$0", "a", "\\Ua"},
      {"no match", "z", "$0", "abc", unchanged},
      // Bytes stay bytes: no UTF mode, nothing checked or decoded.
      {"bytes that are not UTF-8", "(\\xFF+)(.)", "$2$1", "\xFF\xFF\xFE", "\xFE\xFF\xFF"},
      {"UTF-8 groups swapped", "(\\xEA..)(...)", "$2_$1", kGaNaUtf8, "\xEB\x82\x98_\xEA\xB0\x80"},
      {"CP949 groups swapped", "(..)(..)", "$2$1", kGaNaCp949, "\xB3\xAA\xB0\xA1",
       CodePage::kCp949},
      {"upper leaves bytes of UTF-8 alone", "(.+)", "\\U$1", "\xC3\xA9t\xC3\xA9",
       "\xC3\xA9T\xC3\xA9"},
      {"upper leaves ISO-8859-1 letters alone", "(.+)", "\\U$1", "\xE9t\xE9", "\xE9T\xE9",
       CodePage::kSingleByte},
      // 똠's second byte is 'c': upper case would turn it into 8C 43, another character.
      {"upper keeps a CP949 character whole", "(.+)", "\\U$1", "a" + kDdomCp949 + "c",
       "A" + kDdomCp949 + "C", CodePage::kCp949},
      {"lower keeps a CP949 character whole", "(.+)", "\\L$1", "\x8C\x43Z", "\x8C\x43z",
       CodePage::kCp949},
      {"the same bytes in UTF-8 are bytes", "(.+)", "\\U$1", "a" + kDdomCp949, "A\x8C\x43"},
  };
  for (const PatternMatcher matcher : Matchers()) {
    for (const auto& c : cases) {
      const BytePattern pattern(c.pattern, false, matcher);
      ASSERT_TRUE(pattern.valid()) << c.what << ": " << pattern.error();
      EXPECT_EQ(Substitute(pattern, c.text, c.replacement, c.codePage), c.expected) << c.what;
    }
  }
}

TEST(GroupReferences, ExpansionsKeepTheWalkOfLiteralReplacements) {
  // Empty matches, caseless matching, anchors and the budget are the walk's own: the
  // expansion changes only what is put in.
  const struct {
    std::string pattern;
    bool caseless;
    std::string text;
  } cases[] = {
      {"x*", false, "ab"},
      {"a*", false, "baaac"},
      {"\\b", false, "ab cd"},
      {"(?=b)|b", false, "abc"},
      {"IMG", true, "img_Img.IMG"},
      {"^(a+)+$", false, std::string(30, 'a') + "!"},  // runs out of budget: unchanged
      {"(?=(a|a){1,15}c)?.", false, std::string(255, 'a')},
  };
  for (const PatternMatcher matcher : Matchers()) {
    for (const auto& c : cases) {
      const BytePattern pattern(c.pattern, c.caseless, matcher);
      EXPECT_EQ(Substitute(pattern, c.text, "[$$]"), pattern.ReplaceAll(c.text, "[$]"))
          << c.pattern;
    }
  }
}

// Text and plain group numbers are expanded by the program itself; the same replacement
// with a "\\E" at its end (which ends no case forcing, and changes nothing) goes through
// PCRE2's own expansion, and must come out the same, byte for byte, errors included.
TEST(GroupReferences, PlainReplacementsExpandAsPcre2ExpandsThem) {
  const char* const patterns[] = {"(a)(b)?", "(\\w+)-(\\w+)", "x*",    "(?<n>o)",
                                  "^",       "(a)|(b)",       "a\\Kb", "(?=(b))"};
  const char* const replacements[] = {"$1",  "${2}", "$$",    "[$0]", "$2$1$2", "${1}0", "$1$",
                                      "$10", "${9}", "${0}x", "",     "$$1",    "a$",    "${1"};
  const char* const names[] = {"abc-def.txt",
                               "aab",
                               "",
                               "bob",
                               "xx",
                               "b-a",
                               "\xB0\xA1"
                               "ab"};
  for (const char* pattern : patterns) {
    const BytePattern compiled(pattern, false);
    ASSERT_TRUE(compiled.valid()) << pattern;
    for (const char* replacement : replacements) {
      for (const char* name : names) {
        std::string plain, plainError, pcre2, pcre2Error;
        const auto plainOutcome =
            compiled.SubstituteAllInto(name, replacement, CodePage::kUtf8, plain, plainError);
        const auto pcre2Outcome = compiled.SubstituteAllInto(name, std::string(replacement) + "\\E",
                                                             CodePage::kUtf8, pcre2, pcre2Error);
        SCOPED_TRACE(std::string(pattern) + " / " + replacement + " / " + name);
        EXPECT_EQ(plainOutcome, pcre2Outcome);
        if (plainOutcome == BytePattern::Substituted::kReplaced) {
          EXPECT_EQ(plain, pcre2);
        }
        if (plainOutcome == BytePattern::Substituted::kInvalidReplacement) {
          EXPECT_FALSE(plainError.empty());
        }
      }
    }
  }
}

TEST(GroupReferences, AnInvalidReplacementSaysWhatAndWhere) {
  const struct {
    std::string pattern, replacement, error;
  } cases[] = {
      {"(a)", "$2", "unknown substring at offset 2"},
      {"(a)", "x${name}", "unknown substring at offset 8"},
      {"(a)", "x$", "invalid replacement string at offset 2"},
      {"(a)", "${1", "expected closing curly bracket in replacement string at offset 3"},
      {"(a)", "x\\q", "bad escape sequence in replacement string at offset 2"},
  };
  for (const auto& c : cases) {
    const BytePattern pattern(c.pattern, false);
    std::string out;
    std::string error;
    EXPECT_EQ(pattern.SubstituteAllInto("banana", c.replacement, CodePage::kUtf8, out, error),
              Substituted::kInvalidReplacement)
        << c.replacement;
    EXPECT_EQ(error, c.error) << c.replacement;
    // Without a match nothing is expanded, and nothing is wrong.
    error.clear();
    EXPECT_EQ(pattern.SubstituteAllInto("none", c.replacement, CodePage::kUtf8, out, error),
              Substituted::kUnchanged);
    EXPECT_EQ(error, "");
  }
}

TEST(GroupReferences, ALongExpansionIsWrittenWhole) {
  const std::string long_(1000, 'x');
  const BytePattern pattern("(b)", false);
  EXPECT_EQ(Substitute(pattern, "abc", long_ + "$1" + long_), "a" + long_ + "b" + long_ + "c");
}

class GroupReferencesPreviewTest : public EngineTest {
 protected:
  void RunWith(std::string pattern, std::string replacement, bool groupReferences = true) {
    inputs.replace = {std::move(pattern), std::move(replacement), true};
    inputs.replace.groupReferences = groupReferences;
    Run({OperationCode::kPreviewRegexReplace});
  }
  // Rows whose new names and statuses come from earlier runs, so that any row the
  // operation touches shows it.
  static FileList RowsWithHistory() {
    return test::ListOf({
        {"a1.txt", "a1.txt", "", "/d/a1.txt", 2},
        {"b.txt", "b_renamed.txt", "Ready", "/d/b.txt", 3},
        {"c2.txt", "c2.txt", "Success", "/d/c2.txt", 4},
        {"d.txt", "d-fail3.txt", "Fail", "/d/d.txt", 5},
        {"e4.txt", "e4.txt", "Skip", "/d/e4.txt", 6},
    });
  }
  void ExpectAsBefore() const {
    const FileList before = RowsWithHistory();
    const FileList& after = workspace.fileList;
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].newName(), before[i].newName()) << i;
      EXPECT_EQ(after[i].status(), before[i].status()) << i;
    }
  }
};

TEST_F(GroupReferencesPreviewTest, MatchedRowsGetTheExpansion) {
  workspace.fileList = RowsWithHistory();
  RunWith("([a-z])([0-9])", "$2\\u$1");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"1A.txt", "b_renamed.txt", "2C.txt",
                                                  "d-fai3L.txt", "4E.txt"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "Ready", "Ready", "Ready", "Ready"}));
  EXPECT_EQ(host.progressPosition, 5);
  EXPECT_TRUE(host.statusHistory.empty());  // the dialog writes "Use RegEx Rename"
}

TEST_F(GroupReferencesPreviewTest, WithoutGroupReferencesTheReplacementIsLiteral) {
  workspace.fileList = test::ListOf({{"10-20.txt", "10-20.txt", "", "/d/10-20.txt", 2}});
  RunWith("(\\d+)-(\\d+)", "$2-$1", false);
  EXPECT_EQ(NewNames(), std::vector<std::string>{"$2-$1.txt"});
  workspace.fileList = test::ListOf({{"10-20.txt", "10-20.txt", "", "/d/10-20.txt", 2}});
  RunWith("(\\d+)-(\\d+)", "$2-$1", true);
  EXPECT_EQ(NewNames(), std::vector<std::string>{"20-10.txt"});
}

// An invalid replacement changes no row, and the status line says why. Without a
// conditional the first match finds it; rows before that one have no match and are
// not touched. With a conditional, the branch at fault may be read at a later row only:
// `${1:+$1:$9}` reads "$9" only where group 1 took no part, in "d-fail3.txt" here.
TEST_F(GroupReferencesPreviewTest, AnInvalidReplacementChangesNoRow) {
  const struct {
    std::string pattern, replacement, status;
  } cases[] = {
      {"([0-9])", "$2", "Use RegEx Rename - invalid replacement: unknown substring at offset 2"},
      {"([0-9])", "${x}", "Use RegEx Rename - invalid replacement: unknown substring at offset 4"},
      {"[0-9]", "#$",
       "Use RegEx Rename - invalid replacement: invalid replacement string at offset 2"},
      {"[0-9]", "\\k",
       "Use RegEx Rename - invalid replacement: bad escape sequence in replacement string at "
       "offset 2"},
      {"(?:([ace])|l)([0-9])", "${1:+$1:$9}$2",
       "Use RegEx Rename - invalid replacement: unknown substring at offset 10"},
      {"(?:([ace])|l)([0-9])", "${1:-$9}$2",
       "Use RegEx Rename - invalid replacement: unknown substring at offset 7"},
  };
  for (const auto& c : cases) {
    workspace.fileList = RowsWithHistory();
    host.statusHistory.clear();
    RunWith(c.pattern, c.replacement);
    ExpectAsBefore();
    EXPECT_EQ(host.statusHistory, std::vector<std::string>{c.status}) << c.replacement;
  }
  // The same conditional where every row takes the branch that reads.
  workspace.fileList = RowsWithHistory();
  host.statusHistory.clear();
  RunWith("([a-z])([0-9])", "${1:+$1:$9}_$2");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a_1.txt", "b_renamed.txt", "c_2.txt",
                                                  "d-fail_3.txt", "e_4.txt"}));
  EXPECT_TRUE(host.statusHistory.empty());
}

TEST_F(GroupReferencesPreviewTest, NamesThatAreNotUtf8KeepTheirBytes) {
  const std::string name = "\xFF\xFE-\xB0\xA1.TXT";
  workspace.fileList = test::ListOf({{name, name, "", "/d/" + name, 2}});
  RunWith("^(.*)-(.*)\\.TXT$", "$2_$1.txt");
  EXPECT_EQ(NewNames(), std::vector<std::string>{"\xB0\xA1_\xFF\xFE.txt"});
  EXPECT_EQ(Statuses(), std::vector<std::string>{"Ready"});
}

}  // namespace
}  // namespace tamsor::test
