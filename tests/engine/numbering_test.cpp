// Numbering with its options: one table of names and options through the pure function,
// and the operation over rows of real files and a folder.
#include "transforms/numbering.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

constexpr auto kEnd = NumberPosition::kBeforeExtension;
constexpr int kAuto = NumberingOptions::kAutoDigits;
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

NumberingOptions With(std::int64_t start, std::int64_t step, int digits,
                      std::string separator = "_",
                      NumberPosition position = NumberPosition::kFront) {
  NumberingOptions options;
  options.start = start;
  options.step = step;
  options.digits = digits;
  options.separator = std::move(separator);
  options.position = position;
  return options;
}

struct NumberCase {
  std::string name;
  std::size_t index;  // of the row among the numbered rows
  std::size_t count;  // numbered rows in the run
  NumberingOptions options;
  std::string expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << '"' << c.name << "\" #" << c.index << " of " << c.count << " -> \"" << c.expected << '"';
}

const std::vector<NumberCase> kCases = {
    // The defaults: "%d_" in front, from 1, as many digits as the number needs.
    {"a.txt", 0, 12, NumberingOptions(), "1_a.txt"},
    {"a.txt", 9, 12, NumberingOptions(), "10_a.txt"},
    {"", 2, 3, NumberingOptions(), "3_"},
    // Start and step, rising and falling, through zero into the negative.
    {"a.txt", 0, 5, With(0, 1, 0), "0_a.txt"},
    {"a.txt", 3, 5, With(100, 10, 0), "130_a.txt"},
    {"a.txt", 4, 5, With(3, -1, 0), "-1_a.txt"},
    {"a.txt", 2, 5, With(7, 0, 0), "7_a.txt"},
    // A fixed count of digits pads with zeros; a number that needs more keeps them all;
    // the sign stands in front of the zeros.
    {"a.txt", 0, 5, With(1, 1, 3), "001_a.txt"},
    {"a.txt", 0, 5, With(1234, 1, 3), "1234_a.txt"},
    {"a.txt", 4, 5, With(3, -2, 3), "-005_a.txt"},
    // "auto": as wide as the widest number of the run, whichever end it is at.
    {"IMG_1.jpg", 0, 52, With(1, 1, kAuto), "01_IMG_1.jpg"},
    {"IMG_52.jpg", 51, 52, With(1, 1, kAuto), "52_IMG_52.jpg"},
    {"a", 0, 9, With(1, 1, kAuto), "1_a"},
    {"a", 0, 100, With(1, 1, kAuto), "001_a"},
    {"a", 0, 10, With(95, 1, kAuto), "095_a"},
    {"a", 0, 3, With(5, -10, kAuto), "05_a"},
    {"a", 2, 3, With(5, -10, kAuto), "-15_a"},
    {"a", 0, 0, With(1, 1, kAuto), "1_a"},
    // The separator, empty, longer, or not ASCII (bytes, as typed).
    {"a.txt", 0, 1, With(1, 1, 0, ""), "1a.txt"},
    {"a.txt", 0, 1, With(1, 1, 0, " - "), "1 - a.txt"},
    {"a.txt", 0, 1, With(1, 1, 0, "\xEB\xB2\x88 "), "1\xEB\xB2\x88 a.txt"},
    // At the end: after the name, before the extension from the last dot, where the tail
    // goes; the separator then stands between the name and the number.
    {"a.txt", 0, 1, With(1, 1, 0, "_", kEnd), "a_1.txt"},
    {"archive.tar.gz", 1, 2, With(1, 1, kAuto, "-", kEnd), "archive.tar-2.gz"},
    {"README", 6, 12, With(1, 1, kAuto, " ", kEnd), "README 07"},
    {".txt", 0, 1, With(1, 1, 0, "_", kEnd), "_1.txt"},
    {"", 0, 1, With(1, 1, 0, "_", kEnd), "_1"},
    // Past the 64-bit range the numbers stay at its end instead of wrapping round.
    {"a", 1, 2, With(kLargest, 1, 0), "9223372036854775807_a"},
    {"a", 3, 4, With(0, kLargest, 0), "9223372036854775807_a"},
    {"a", 3, 4, With(0, -kLargest, 0), "-9223372036854775808_a"},
};

TEST(NumberedName, EachOptionInFrontAndAtTheEnd) {
  for (const NumberCase& c : kCases) {
    EXPECT_EQ(NumberedName(c.name, c.index, c.count, c.options, CodePage::kUtf8), c.expected)
        << testing::PrintToString(c);
  }
}

TEST(NumberedName, TheExtensionIsFoundWithoutCuttingACharacterOfTheCodePage) {
  // In CP949 "\xB0\x2E" is one character: its second byte is no dot.
  const NumberingOptions atEnd = With(1, 1, 0, "_", kEnd);
  EXPECT_EQ(NumberedName("a\xB0.txt", 0, 1, atEnd, CodePage::kCp949), "a\xB0.txt_1");
  EXPECT_EQ(NumberedName("a\xB0.txt", 0, 1, atEnd, CodePage::kUtf8), "a\xB0_1.txt");
  EXPECT_EQ(NumberedName("a\xB0.", 0, 1, atEnd, CodePage::kCp949), "a\xB0._1");
}

class NumberingTest : public EngineTest {
 protected:
  // Two photos around a folder and a third photo, dropped in that order.
  void DropPhotosAndFolder() {
    Drop({dir.WriteFile("b.jpg"), dir.MakeDir("trip"), dir.WriteFile("a.jpg"),
          dir.WriteFile("c.jpg")});
    workspace.fileList[1].SetStatus(tamsor::RowStatus::kSuccess);
  }
  TempDir dir;
};

TEST_F(NumberingTest, FoldersAreNumberedLikeFilesUnlessSkipped) {
  DropPhotosAndFolder();
  workspace.numbering = With(1, 1, kAuto);
  Run({OperationCode::kPreviewNumbering});
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"1_b.jpg", "2_trip", "3_a.jpg", "4_c.jpg"}));
  EXPECT_EQ(Statuses(), std::vector<std::string>(4, "Ready"));

  Run({OperationCode::kCancelPreview});
  workspace.fileList[1].SetStatus(tamsor::RowStatus::kSuccess);
  workspace.numbering = With(8, 1, kAuto, "_", kEnd);
  workspace.numbering.skipFolders = true;
  Run({OperationCode::kPreviewNumbering});
  // The folder takes no number and is not touched; "auto" counts the three files only,
  // 8, 9 and 10.
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"b_08.jpg", "trip", "a_09.jpg", "c_10.jpg"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "Success", "Ready", "Ready"}));
}

TEST_F(NumberingTest, DefaultOptionsGiveTheSameBytesAsAlways) {
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i)
    paths.push_back(dir.WriteFile("f" + std::to_string(i) + ".txt"));
  paths.push_back(dir.MakeDir("folder"));
  Drop(paths);
  ASSERT_EQ(workspace.numbering, NumberingOptions{});
  Run({OperationCode::kPreviewNumbering});
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(workspace.fileList[i].newName(),
              std::to_string(i + 1) + "_" + std::string(workspace.fileList[i].title()));
  }
}

}  // namespace
}  // namespace tamsor::test
