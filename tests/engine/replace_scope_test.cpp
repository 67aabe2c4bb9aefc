#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"
#include "tests/support/listed_rows.h"
#include "transforms/name_part.h"

namespace tamsor::test {
namespace {

constexpr auto kWhole = ReplaceScope::kWhole;
constexpr auto kName = ReplaceScope::kNameOnly;
constexpr auto kExtension = ReplaceScope::kExtensionOnly;

TEST(ScopeRange, TheExtensionBeginsWhereSplitPathSaysAndItsDotIsInNoPart) {
  const struct {
    std::string name;
    CodePage codePage;
    std::string namePart;
    std::optional<std::string> extensionPart;
  } cases[] = {
      {"notes.txt.txt", CodePage::kUtf8, "notes.txt", "txt"},
      {"README", CodePage::kUtf8, "README", std::nullopt},
      {"file.", CodePage::kUtf8, "file", ""},
      {".bashrc", CodePage::kUtf8, "", "bashrc"},
      {"..", CodePage::kUtf8, "..", std::nullopt},
      // CP949: the second byte of a character is never a dot (8C 2E is no character,
      // but CharLength takes the pair whole).
      {"\xB0\xA1.\xB3\xAA", CodePage::kCp949, "\xB0\xA1", "\xB3\xAA"},
      {"a\x8C.txt", CodePage::kCp949, "a\x8C.txt", std::nullopt},
      {"a\x8C.txt", CodePage::kUtf8, "a\x8C", "txt"},
  };
  for (const auto& c : cases) {
    const auto part = [&](ReplaceScope scope) -> std::optional<std::string> {
      const std::optional<ByteRange> range = ScopeRange(c.name, scope, c.codePage);
      if (!range)
        return std::nullopt;
      return c.name.substr(range->begin, range->end - range->begin);
    };
    EXPECT_EQ(part(kWhole), c.name) << c.name;
    EXPECT_EQ(part(kName), c.namePart) << c.name;
    EXPECT_EQ(part(kExtension), c.extensionPart) << c.name;
  }
}

// Both replacements over the same rows, with each scope: the plain one takes the find
// text literally, the pattern one as a pattern whose anchors hold at the part's ends.
class ReplaceScopeTest : public EngineTest {
 protected:
  std::vector<std::string> RunOver(const std::vector<std::string>& names, OperationCode code,
                                   std::string find, std::string replacement, ReplaceScope scope) {
    FileList rows;
    for (const std::string& name : names)
      AppendListed(rows, {name, name, "", "/d/" + name, 2});
    workspace.fileList = std::move(rows);
    inputs.replace = {std::move(find), std::move(replacement), true};
    inputs.replace.scope = scope;
    Run({code});
    return NewNames();
  }
};

TEST_F(ReplaceScopeTest, EachScopeChangesItsPartOnly) {
  const std::vector<std::string> names = {"notes.txt.txt", "txt", "a.TXT", ".txt", "txt."};
  const struct {
    OperationCode code;
    const char* find;
    const char* replacement;
    ReplaceScope scope;
    std::vector<std::string> expected;
  } cases[] = {
      {OperationCode::kPreviewReplace,
       "txt",
       "md",
       kWhole,
       {"notes.md.md", "md", "a.TXT", ".md", "md."}},
      {OperationCode::kPreviewReplace,
       "txt",
       "md",
       kName,
       {"notes.md.txt", "md", "a.TXT", ".txt", "md."}},
      {OperationCode::kPreviewReplace,
       "txt",
       "md",
       kExtension,
       {"notes.txt.md", "txt", "a.TXT", ".md", "txt."}},
      // The dot before the extension is in neither part.
      {OperationCode::kPreviewReplace,
       ".",
       "_",
       kName,
       {"notes_txt.txt", "txt", "a.TXT", ".txt", "txt."}},
      {OperationCode::kPreviewReplace,
       ".",
       "_",
       kExtension,
       {"notes.txt.txt", "txt", "a.TXT", ".txt", "txt."}},
      {OperationCode::kPreviewRegexReplace,
       "txt",
       "md",
       kWhole,
       {"notes.md.md", "md", "a.TXT", ".md", "md."}},
      {OperationCode::kPreviewRegexReplace,
       "txt",
       "md",
       kName,
       {"notes.md.txt", "md", "a.TXT", ".txt", "md."}},
      {OperationCode::kPreviewRegexReplace,
       "txt",
       "md",
       kExtension,
       {"notes.txt.md", "txt", "a.TXT", ".md", "txt."}},
      // Anchors hold at the ends of the part.
      {OperationCode::kPreviewRegexReplace,
       "^|$",
       "|",
       kName,
       {"|notes.txt|.txt", "|txt|", "|a|.TXT", "|.txt", "|txt|."}},
      {OperationCode::kPreviewRegexReplace,
       "^|$",
       "|",
       kExtension,
       {"notes.txt.|txt|", "txt", "a.|TXT|", ".|txt|", "txt.|"}},
      {OperationCode::kPreviewRegexReplace,
       "\\.",
       "_",
       kName,
       {"notes_txt.txt", "txt", "a.TXT", ".txt", "txt."}},
      {OperationCode::kPreviewRegexReplace,
       "^",
       "x",
       kExtension,
       {"notes.txt.xtxt", "txt", "a.xTXT", ".xtxt", "txt.x"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunOver(names, c.code, c.find, c.replacement, c.scope), c.expected)
        << (c.code == OperationCode::kPreviewReplace ? "plain" : "pattern") << " \"" << c.find
        << "\" scope " << static_cast<int>(c.scope);
  }
}

TEST_F(ReplaceScopeTest, GroupReferencesWorkInThePart) {
  workspace.fileList = test::ListOf({{"IMG_01.JPG", "IMG_01.JPG", "", "/d/IMG_01.JPG", 2}});
  inputs.replace = {"^(\\w+)_(\\d+)$", "$2-\\L$1", true};
  inputs.replace.groupReferences = true;
  inputs.replace.scope = kName;
  Run({OperationCode::kPreviewRegexReplace});
  EXPECT_EQ(NewNames(), std::vector<std::string>{"01-img.JPG"});
  inputs.replace = {"^(.)(.*)$", "\\l$1$2", true};
  inputs.replace.groupReferences = true;
  inputs.replace.scope = kExtension;
  Run({OperationCode::kPreviewRegexReplace});
  EXPECT_EQ(NewNames(), std::vector<std::string>{"01-img.jPG"});
}

TEST_F(ReplaceScopeTest, RowsOutsideTheScopeKeepTheirNamesAndGetStatusesAsBefore) {
  // The plain replacement sets every row's status from its title; the pattern one only
  // the status of a row it changed.
  const auto rows = [] {
    return test::ListOf({
        {"a.txt", "a.txt", "Fail", "/d/a.txt", 2},  // changed in its extension
        {"txt", "txt", "Success", "/d/txt", 3},     // no extension: untouched
        {"b.md", "b.txt", "Skip", "/d/b.md", 4},    // back to its title
    });
  };
  workspace.fileList = rows();
  inputs.replace = {"txt", "md", true};
  inputs.replace.scope = kExtension;
  Run({OperationCode::kPreviewReplace});
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a.md", "txt", "b.md"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "", ""}));
  workspace.fileList = rows();
  Run({OperationCode::kPreviewRegexReplace});
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a.md", "txt", "b.md"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "Success", ""}));
}

TEST_F(ReplaceScopeTest, TheExtensionIsFoundInTheWorkspacesCodePage) {
  Workspace cp949(host, inputs, inputs, queue.MakeHandover(), EngineOperations(), CodePage::kCp949);
  // In CP949 the dot after 8C is the second byte of a character: the name has no
  // extension, and the name part is all of it.
  const std::string name = "a\x8C.txt";
  inputs.replace = {"txt", "md", true};
  for (const ReplaceScope scope : {kName, kExtension}) {
    cp949.fileList = test::ListOf({{name, name, "", "/d/" + name, 2}});
    inputs.replace.scope = scope;
    ASSERT_TRUE(cp949.runner.TryRun({OperationCode::kPreviewReplace}));
    queue.PumpUntil([&] { return !cp949.runner.busy(); });
    EXPECT_EQ(cp949.fileList[0].newName(), scope == kName ? "a\x8C.md" : name);
  }
}

}  // namespace
}  // namespace tamsor::test
