/*
 * Checks how a path is cut into drive, directory, name and extension under two sets of rules. A
 * table of cases for each set runs through one shared check, and separate tests cover long names,
 * bytes that a code page would pair up, and the title shown for a path. The Windows rules know a
 * drive, cut at both kinds of slash and limit lengths; the POSIX rules cut at '/' alone and keep
 * the whole input.
 */
#include "core/split_path.h"

#include <gtest/gtest.h>

namespace tamsor {
namespace {

// A path and the parts expected from it. The directory keeps its separators and the extension its
// dot, so the four parts put together give the input again.
struct SplitCase {
  std::string input;
  std::string drive, directory, name, extension;
};

// GoogleTest finds this through the namespace of SplitCase and uses it to print a failing
// parameter; without it the struct would appear as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << '"' << c.input << '"';
}

void ExpectSplit(const SplitCase& c, PathRules rules, CodePage cp) {
  const PathParts parts = SplitPath(c.input, rules, cp);
  EXPECT_EQ(parts.drive, c.drive);
  EXPECT_EQ(parts.directory, c.directory);
  EXPECT_EQ(parts.name, c.name);
  EXPECT_EQ(parts.extension, c.extension);
}

class WindowsRules : public testing::TestWithParam<SplitCase> {};

TEST_P(WindowsRules, CutsLikeTheDesignedSplitter) {
  ExpectSplit(GetParam(), PathRules::kWindows, CodePage::kCp949);
}

// The last dot starts the extension, even when nothing stands before it (".txt") or after it
// ("file."). A final ".." belongs to the directory. A drive is a single character before the
// colon, so "ab:c.txt" has none.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowsRules,
    testing::Values(SplitCase{R"(C:\data.old\report.final.txt)", "C:", R"(\data.old\)",
                              "report.final", ".txt"},
                    SplitCase{R"(C:\photos\README)", "C:", R"(\photos\)", "README", ""},
                    SplitCase{R"(\\server\share\a.b)", "", R"(\\server\share\)", "a", ".b"},
                    SplitCase{".txt", "", "", "", ".txt"},
                    SplitCase{"archive.tar.gz", "", "", "archive.tar", ".gz"},
                    SplitCase{R"(C:\work\..)", "C:", R"(\work\..)", "", ""},
                    SplitCase{"sub/dir/x.y", "", "sub/dir/", "x", ".y"},
                    SplitCase{"a:b.txt", "a:", "", "b", ".txt"},
                    SplitCase{"ab:c.txt", "", "", "ab:c", ".txt"},
                    SplitCase{R"(C:\dir\)", "C:", R"(\dir\)", "", ""},
                    SplitCase{"file.", "", "", "file", "."}, SplitCase{"*?.x", "", "", "*?", ".x"},
                    // 0xB5 0x5C is one CP949 character; its second byte is not a separator.
                    SplitCase{"C:\\dir\\\xB5\\.txt", "C:", "\\dir\\", "\xB5\\", ".txt"},
                    // Nor is a dot that is the second byte of a character.
                    SplitCase{"\xB0.x", "", "", "\xB0.x", ""}));

TEST(WindowsRulesLimits, CutsInputAndParts) {
  const std::string longName(300, 'n');
  // Two limits act in turn: the input ends inside the run of n's, so ".e" is not reached, and the
  // name left over is then cut to 255.
  PathParts parts = SplitPath(longName + ".e", PathRules::kWindows, CodePage::kCp949);
  EXPECT_EQ(parts.name, std::string(255, 'n'));  // the input stopped at 260 bytes
  EXPECT_EQ(parts.extension, "");
  // At 258 bytes this input stays under the limit of 260, so only the limit on a part acts: the
  // dot and 256 e's make 257 bytes, cut to 255.
  parts = SplitPath("a." + std::string(256, 'e'), PathRules::kWindows, CodePage::kCp949);
  EXPECT_EQ(parts.extension.size(), 255u);
}

class PosixRules : public testing::TestWithParam<SplitCase> {};

TEST_P(PosixRules, SplitsOnSlashOnly) {
  ExpectSplit(GetParam(), PathRules::kPosix, CodePage::kUtf8);
  // The code page must make no difference under these rules, even for names with bytes above 0x7F.
  ExpectSplit(GetParam(), PathRules::kPosix, CodePage::kCp949);
  // Nothing is cut, so the parts always join back into the input.
  const PathParts p = SplitPath(GetParam().input, PathRules::kPosix, CodePage::kUtf8);
  EXPECT_EQ(p.drive + p.directory + p.name + p.extension, GetParam().input);
}

// Backslash and colon are plain bytes of a name here, so "C:\\x.y" has no drive. A dot in a
// folder's name starts no extension, and a final "." or ".." goes to the directory.
INSTANTIATE_TEST_SUITE_P(
    Table, PosixRules,
    testing::Values(
        SplitCase{"/home/u/data.old/report.final.txt", "", "/home/u/data.old/", "report.final",
                  ".txt"},
        SplitCase{"/photos/README", "", "/photos/", "README", ""},
        SplitCase{"a\\b.txt", "", "", "a\\b", ".txt"}, SplitCase{"C:\\x.y", "", "", "C:\\x", ".y"},
        SplitCase{"a:b.txt", "", "", "a:b", ".txt"}, SplitCase{".hidden", "", "", "", ".hidden"},
        SplitCase{"/srv/..", "", "/srv/..", "", ""}, SplitCase{"/srv/.", "", "/srv/.", "", ""},
        SplitCase{"/srv/", "", "/srv/", "", ""}, SplitCase{"/", "", "/", "", ""},
        SplitCase{"", "", "", "", ""}, SplitCase{"/d.d/file.", "", "/d.d/", "file", "."},
        SplitCase{"/x/\xFF\x80.\xB0", "", "/x/", "\xFF\x80", ".\xB0"}));

TEST(PosixRules, NeverCutsLongNames) {
  // Longer than both Windows limits, so either of them would show if it applied here.
  const std::string name(400, 'n');
  const PathParts parts = SplitPath("/d/" + name + ".ext", PathRules::kPosix, CodePage::kUtf8);
  EXPECT_EQ(parts.name, name);
  EXPECT_EQ(parts.extension, ".ext");
}

TEST(PosixRules, SlashAfterALeadByteStillSeparates) {
  // In CP949 0xB0 would take the next byte with it, but the kernel splits at every '/'.
  const PathParts parts = SplitPath("/d/\xB0/x.txt", PathRules::kPosix, CodePage::kCp949);
  EXPECT_EQ(parts.directory, "/d/\xB0/");
  EXPECT_EQ(parts.name, "x");
  // FolderOf is given no rules, only the code page, and has to agree with the directory found
  // above.
  EXPECT_EQ(FolderOf("/d/\xB0/x.txt", CodePage::kCp949), "/d/\xB0/");
}

TEST(DisplayTitle, IsTheLastComponentWithItsExtension) {
  EXPECT_EQ(DisplayTitle("/home/u/report.final.txt"), "report.final.txt");
  EXPECT_EQ(DisplayTitle("/home/u/folder"), "folder");
  EXPECT_EQ(DisplayTitle("/home/u/a\\b.txt"), "a\\b.txt");
  // A path that ends in '/' has no last component, so its title is empty.
  EXPECT_EQ(DisplayTitle("/"), "");
  EXPECT_EQ(DisplayTitle("/home/u/"), "");
}

}  // namespace
}  // namespace tamsor
