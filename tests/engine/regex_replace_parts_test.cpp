// The pattern replace over a long list computes its parts on threads side by side and
// writes them in list order: the rows must end exactly as one loop over them leaves them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"
#include "tests/support/listed_rows.h"
#include "transforms/regex_replace.h"

namespace tamsor::test {
namespace {

// With ^(a+)+$ the closing '!' makes $ fail, so the matcher tries the many ways to divide thirty
// a's between the two repeats until its budget ends.
const std::string kThirtyAsAndBang = std::string(30, 'a') + "!";

// Rows whose new names and statuses come from earlier runs, some of them not UTF-8.
void FillRows(FileList& rows) {
  // Adds exactly fourteen rows; the split {14, 1} below counts on that number. An entry gives
  // title, new name, status, path and icon index. Literals are cut after \xFE because a hex escape
  // takes in every hex digit that follows, and the f of foo is one.
  const ListedRow listed[] = {
      {"IMG_0001.jpg", "IMG_0001.jpg", "", "/d/IMG_0001.jpg", 2},
      {"ba.txt", "ba.txt", "Ready", "/d/ba.txt", 3},
      {"\xFF\xFE"
       "foo_7.txt",
       "\xFF\xFE"
       "foo_7.txt",
       "",
       "/d/\xFF\xFE"
       "foo_7.txt",
       4},
      {"\xB0\xA1\xB3\xAA_3.txt", "\xB0\xA1\xB3\xAA_3.txt", "Success", "/d/\xB0\xA1\xB3\xAA_3.txt",
       5},
      {"old_1.txt", "renamed_22.txt", "Ready", "/d/old_1.txt", 6},
      {"a_1", "1_a", "Ready", "/d/a_1", 7},
      {"d.txt", "d-fail.txt", "Fail", "/d/d.txt", 8},
      {kThirtyAsAndBang, kThirtyAsAndBang, "", "/d/" + kThirtyAsAndBang, 9},
      {"e.tar.gz", "e.tar.gz", "Skip", "/d/e.tar.gz", 10},
      {"noext", "noext", "", "/e/noext", 11},
      {"photo_12.PNG", "photo_12.PNG", "", "/e/photo_12.PNG", 12},
      {"x.tar.gz", "x.tar.gz", "", "/e/x.tar.gz", 13},
      {"aaa", "aaa", "", "/e/aaa", 14},
      {"zz_9", "zz_9", "Fail", "/e/zz_9", 15},
  };
  for (const ListedRow& row : listed)
    AppendListed(rows, row);
}

struct Split {
  const char* name;
  PatternSplit split;
};

TEST(RegexReplaceInParts, PartsEndAsOneLoop) {
  // After pattern and replacement the inputs hold matchCase, groupReferences and scope; those left
  // out take their defaults. With the groups swapped, the new name renamed_22.txt becomes
  // 22_renamed.txt.
  const struct {
    const char* what;
    ReplaceInputs inputs;
    // False where the replacement cannot be read, for example ${1:+a:b} with a pattern that has no
    // group: the names must then stay and the status must say why.
    bool readable;
  } cases[] = {
      {"digits", {"[0-9]+", "#", true}, true},
      {"groups swapped, any case", {"([a-z]+)_([0-9]+)", "$2_$1", false, true}, true},
      {"empty matches", {"x*", "-", true}, true},
      {"taking everything", {".*", "", true}, true},
      {"at the end", {"$", ".bak", true}, true},
      {"bytes that are not UTF-8", {"\\xFF\\xFE|\\xB0\\xA1", "\xEA\xB0\x80", true}, true},
      {"a conditional", {"(b)?a", "${1:+B:A}", true, true}, true},
      {"case forcers", {"(fo+|tar)", "\\U$1\\E!", true, true}, true},
      {"a name's budget runs out", {"^(a+)+$", "Z", true}, true},
      {"name only", {"[a-z]", "N", true, false, ReplaceScope::kNameOnly}, true},
      {"extension only", {"[a-z]", "E", true, false, ReplaceScope::kExtensionOnly}, true},
      {"no match anywhere", {"qqq", "x", true}, true},
      {"an unknown group", {"a", "${1:+a:b}", true, true}, false},
      {"a lone dollar", {"t", "$", true, true}, false},
      // Reads where the group took part ("ba.txt", early) but not at "x.tar.gz", later.
      {"a branch that does not read", {"(b)?a", "${1:+B:$9}", true, true}, false},
  };
  // The first number is how many parts are asked for. Fourteen rows do not divide evenly by three,
  // and the selected rows are fewer than fourteen, so the last split then asks for more parts than
  // there are rows.
  const Split splits[] = {
      {"three parts", {3, 2}},
      {"two parts", {2, 1}},
      {"as many parts as rows", {14, 1}},
  };
  const struct {
    const char* what;
    RowScope scope;
  } scopes[] = {
      {"every row", RowScope()},
      {"selected rows", RowScope::Only({{1, 4}, {6, 12}})},
  };
  for (const auto& c : cases) {
    for (const auto& s : scopes) {
      SCOPED_TRACE(std::string(c.what) + ", " + s.what);
      // Both workspaces keep a pointer to this scope, so it is declared before them and outlives
      // them.
      FixedRowScope scopeSource;
      scopeSource.scope = s.scope;
      EngineFixture loop;
      FillRows(loop.workspace.fileList);
      loop.workspace.rowScope = &scopeSource;
      loop.inputs.replace = c.inputs;
      RegexReplaceList(loop.workspace, {1, 1});
      const std::size_t inScope = loop.workspace.ScopedRows().size();
      // No row may keep a result computed before the failure: ba.txt reads well in the last case,
      // yet its name must stay because a later row does not read.
      if (!c.readable) {
        FileList before;
        FillRows(before);
        for (std::size_t i = 0; i < before.size(); ++i)
          EXPECT_EQ(loop.workspace.fileList[i].newName(), before[i].newName()) << "row " << i;
        EXPECT_TRUE(loop.host.status.starts_with("Use RegEx Rename - invalid replacement: "))
            << loop.host.status;
      } else {
        EXPECT_EQ(loop.host.progressPosition, static_cast<long long>(inScope));
      }
      for (const Split& split : splits) {
        SCOPED_TRACE(split.name);
        EngineFixture parts;
        FillRows(parts.workspace.fileList);
        parts.workspace.rowScope = &scopeSource;
        parts.inputs.replace = c.inputs;
        RegexReplaceList(parts.workspace, split.split);
        // The expected values are the loop's own, so a mistake common to both runs passes here;
        // regex_replace_test.cpp compares with literal names.
        EXPECT_EQ(parts.NewNames(), loop.NewNames());
        EXPECT_EQ(parts.Statuses(), loop.Statuses());
        // Comparing the whole history shows a message that several parts repeat, even if the last
        // text is right.
        EXPECT_EQ(parts.host.statusHistory, loop.host.statusHistory);
        EXPECT_EQ(parts.host.progressMaximum, static_cast<long long>(inScope));
        // Every row computed moves the bar, whichever part it is in.
        if (c.readable) {
          EXPECT_EQ(parts.host.progressPosition, static_cast<long long>(inScope));
        }
        EXPECT_EQ(parts.host.listRepaints, 1);
      }
    }
  }
}

TEST(RegexReplaceInParts, AnInvalidPatternSaysSoOnce) {
  EngineFixture parts;
  FillRows(parts.workspace.fileList);
  // The pattern is five bytes long and its group is still open at the end, hence offset 5 in the
  // message.
  parts.inputs.replace = {"IMG(a", "x", true};
  RegexReplaceList(parts.workspace, {3, 2});
  FileList before;
  FillRows(before);
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(parts.workspace.fileList[i].newName(), before[i].newName()) << "row " << i;
  EXPECT_EQ(parts.host.statusHistory,
            std::vector<std::string>{
                "Use RegEx Rename - invalid pattern: missing closing parenthesis at offset 5"});
}

}  // namespace
}  // namespace tamsor::test
