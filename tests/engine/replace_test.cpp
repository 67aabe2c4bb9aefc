/*
 * Checks the literal find-and-replace at two levels. Table cases call ReplaceAll on single
 * strings, where the code page decides at which bytes an occurrence may begin. The fixture tests
 * put rows into the workspace and the texts into inputs.replace, run the preview operation, and
 * read names, statuses and progress back. Rows stay in the workspace between runs of one test, so
 * a second run searches the names the first one left.
 */
#include "transforms/replace.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"
#include "tests/support/listed_rows.h"

namespace tamsor::test {
namespace {

// Bytes of Korean text, spelled out so that the code page is explicit.
// CP949: 가 = B0 A1, 나 = B3 AA; the symbol 〕 = A1 B3 stands across the two.
// UTF-8: 가 = EA B0 80, 나 = EB 82 98.
const std::string kGaNaCp949 = "\xB0\xA1\xB3\xAA";
const std::string kGaNaUtf8 = "\xEA\xB0\x80\xEB\x82\x98";

TEST(ReplaceAll, Examples) {
  const struct {
    const char* what;
    std::string text, find, replacement;
    // Has the opposite sense of the matchCase option that the fixture tests set.
    bool ignoreCase;
    // Decides where characters begin. For A1 B3 in B0 A1 B3 AA, CP949 has the characters B0 A1 and
    // B3 AA, so the hit at offset 1 is passed over; in a single-byte code page it counts and
    // leaves B0 x AA. After such a hit the search must move on by one character, not by the length
    // of the find text, or B0 A1 A1 B3 would lose its match at offset 2.
    CodePage codePage;
    std::string expected;
  } cases[] = {
      {"inserted text is not searched again", "banana", "a", "aa", false, CodePage::kUtf8,
       "baanaanaa"},
      {"occurrences never overlap (odd)", "aaa", "aa", "b", false, CodePage::kUtf8, "ba"},
      {"occurrences never overlap (even)", "aaaa", "aa", "b", false, CodePage::kUtf8, "bb"},
      {"case ignored, mixed name", "Photo.txt", "TXT", "jpg", true, CodePage::kUtf8, "Photo.jpg"},
      {"case ignored, upper name", "PHOTO.TXT", "TXT", "jpg", true, CodePage::kUtf8, "PHOTO.jpg"},
      {"case counts", "Photo.txt", "TXT", "jpg", false, CodePage::kUtf8, "Photo.txt"},
      {"case ignored keeps the rest's case and the replacement as typed", "Foo.TXT.tXt", "txt",
       "mD", true, CodePage::kUtf8, "Foo.mD.mD"},
      {"empty replacement deletes every occurrence", "a-b--c", "-", "", false, CodePage::kUtf8,
       "abc"},
      {"a name that is one occurrence becomes empty", "abc", "abc", "", false, CodePage::kUtf8, ""},
      {"empty find text finds nothing", "abc", "", "x", false, CodePage::kUtf8, "abc"},
      {"empty name stays empty", "", "a", "x", true, CodePage::kUtf8, ""},
      {"find text longer than the name", "ab", "abc", "x", false, CodePage::kUtf8, "ab"},
      {"only ASCII letters fold", "\xC4\xE4", "\xE4", "x", true, CodePage::kSingleByte, "\xC4x"},
      // Occurrences begin only on character boundaries.
      {"CP949: bytes across two characters", kGaNaCp949, "\xA1\xB3", "x", false, CodePage::kCp949,
       kGaNaCp949},
      {"CP949: a whole character", kGaNaCp949, "\xB3\xAA", "x", false, CodePage::kCp949,
       "\xB0\xA1x"},
      {"CP949: search goes on after a passed-over place", "\xB0\xA1\xA1\xB3", "\xA1\xB3", "x",
       false, CodePage::kCp949, "\xB0\xA1x"},
      {"CP949: an ASCII letter as second byte",
       "\x81"
       "AA",
       "a", "x", true, CodePage::kCp949,
       "\x81"
       "Ax"},
      {"CP949: the same bytes in a single-byte code page", kGaNaCp949, "\xA1\xB3", "x", false,
       CodePage::kSingleByte, "\xB0x\xAA"},
      {"UTF-8: bytes across two characters", kGaNaUtf8, "\x80\xEB", "x", false, CodePage::kUtf8,
       kGaNaUtf8},
      {"UTF-8: the tail of a character", kGaNaUtf8, "\xB0\x80", "x", false, CodePage::kUtf8,
       kGaNaUtf8},
      {"UTF-8: whole characters", kGaNaUtf8 + kGaNaUtf8, "\xEB\x82\x98", "x", true, CodePage::kUtf8,
       "\xEA\xB0\x80x\xEA\xB0\x80x"},
      {"UTF-8: an invalid byte is a character of its own",
       "\xFF\x80"
       "a\xEA\xB0",
       "\x80", "x", false, CodePage::kUtf8,
       "\xFFx"
       "a\xEA\xB0"},
      {"UTF-8: a cut-off sequence is bytes of their own", "a\xEA\xB0", "\xB0", "x", false,
       CodePage::kUtf8, "a\xEAx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceAll(c.text, c.find, c.replacement, c.ignoreCase, c.codePage), c.expected)
        << c.what;
  }
}

// The characters @ [ ` and { stand directly beside A-Z and a-z in ASCII, so a range that is one
// too wide changes one of them. The high bytes must come through whatever the locale.
TEST(AsciiUpper, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(AsciiUpper("az AZ 09 _{`@[\xE4\xB0\xA1\xFF"), "AZ AZ 09 _{`@[\xE4\xB0\xA1\xFF");
}

class PreviewReplaceTest : public EngineTest {
 protected:
  void SetRows(std::initializer_list<test::ListedRow> rows) {
    workspace.fileList = test::ListOf(rows);
  }
  // Assigns the whole of inputs.replace, so a field not given here, such as the scope, goes back
  // to its default before each run.
  void RunWith(std::string find, std::string replacement, bool matchCase = true) {
    inputs.replace = {std::move(find), std::move(replacement), matchCase};
    Run({OperationCode::kPreviewReplace});
  }
};

// The old status never survives: a new name equal to the title gives an empty status, a different
// one gives "Ready", whether or not this run found anything. So notes.md loses its "Fail".
TEST_F(PreviewReplaceTest, EveryRowGetsItsStatusFromTheComparisonWithItsTitle) {
  SetRows({
      {"Photo.txt", "Photo.txt", "Success", "/d/Photo.txt", 2},  // changes
      {"notes.md", "notes.md", "Fail", "/d/notes.md", 3},        // nothing found, same as title
      {"a.txt", "b.md", "Skip", "/d/a.txt", 4},                  // nothing found, differs
      {"c.txt", "c.TXT", "", "/d/c.txt", 5},                     // case counts: not found
  });
  RunWith("txt", "jpg");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"Photo.jpg", "notes.md", "b.md", "c.TXT"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "", "Ready", "Ready"}));
  EXPECT_EQ(host.progressMaximum, 4);
  EXPECT_EQ(host.progressPosition, 4);
  EXPECT_EQ(host.listRepaints, 1);
  EXPECT_TRUE(host.statusHistory.empty());  // the dialog writes "Normal Rename"

  // The second run searches what the first produced; turning a name back into its
  // title empties the status.
  RunWith("jpg", "txt");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"Photo.txt", "notes.md", "b.md", "c.TXT"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"", "", "Ready", "Ready"}));
  // The preview changes only new name and status; path and icon still belong to the file as
  // listed.
  EXPECT_EQ(workspace.fileList[0].path(), "/d/Photo.txt");
  EXPECT_EQ(workspace.fileList[0].iconIndex(), 2);
}

TEST_F(PreviewReplaceTest, CaseOptionComesFromTheDialog) {
  SetRows({{"c.txt", "c.TXT", "", "/d/c.txt", 2}});
  // This run has to come first: it must leave TXT in place for the second run to find.
  RunWith("txt", "log", /*matchCase=*/true);
  EXPECT_EQ(NewNames(), std::vector<std::string>{"c.TXT"});
  RunWith("txt", "log", /*matchCase=*/false);
  EXPECT_EQ(NewNames(), std::vector<std::string>{"c.log"});
}

// The pattern replace returns early on an empty pattern, but this operation still visits every
// row. The empty new name of x differs from its title and so counts as "Ready".
TEST_F(PreviewReplaceTest, EmptyFindTextKeepsNamesButStillSetsStatuses) {
  SetRows({
      {"same", "same", "Success", "/d/same", 2},
      {"old", "new", "Fail", "/d/old", 3},
      {"x", "", "", "/d/x", 4},
  });
  RunWith("", "anything", /*matchCase=*/false);
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"same", "new", ""}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"", "Ready", "Ready"}));
  EXPECT_EQ(host.progressPosition, 3);
}

TEST_F(PreviewReplaceTest, EmptyListStillEndsTheRun) {
  RunWith("a", "b");
  // Zero shows that the run did set the maximum, since the host holds -1 until then.
  EXPECT_EQ(host.progressMaximum, 0);
  EXPECT_EQ(host.listRepaints, 1);
}

TEST_F(PreviewReplaceTest, NamesThatAreNotUtf8AreRewrittenByteExact) {
  const std::string name = "\xFF\xFE-\xC3(\x80.TXT";
  SetRows({{name, name, "", "/d/" + name, 2}});
  RunWith(".txt", "\xB0\xA1", /*matchCase=*/false);
  EXPECT_EQ(NewNames(), std::vector<std::string>{"\xFF\xFE-\xC3(\x80\xB0\xA1"});
  // The replacement contains the byte searched for, so this also shows that inserted text is not
  // searched again.
  RunWith("\x80", "[\x80]");  // an invalid byte is a character of its own
  EXPECT_EQ(NewNames(), std::vector<std::string>{"\xFF\xFE-\xC3([\x80]\xB0\xA1"});
  EXPECT_EQ(workspace.fileList[0].title(), name);
}

}  // namespace
}  // namespace tamsor::test
