#include "transforms/add_text.h"

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"
#include "tests/support/listed_rows.h"

namespace tamsor {
namespace {

enum class Op { kHead, kTail, kDate };

OperationCode CodeOf(Op op) {
  switch (op) {
    case Op::kHead:
      return OperationCode::kPreviewAddHead;
    case Op::kTail:
      return OperationCode::kPreviewAddTail;
    case Op::kDate:
      break;
  }
  return OperationCode::kPreviewAddDate;
}

const std::string kMarch5 = DateText(2010, 3, 5);

// One row per example. `windows` is what the designed splitter (backslash and slash,
// drive letters, 260/255-byte limits) gives; `posix` is what this program gives on
// Linux, where only '/' separates and nothing is cut. Most rows agree.
struct AddCase {
  std::string newName;
  Op op;
  std::string text;
  CodePage codePage;
  std::string windows;
  std::string posix;
};

void PrintTo(const AddCase& c, std::ostream* os) {
  *os << '"' << c.newName.substr(0, 40) << "\" + \"" << c.text << '"';
}

const std::string kLong(300, 'n');
const std::string kLongExtension = "a." + std::string(256, 'e');

const std::vector<AddCase> kCases = {
    // The examples as designed.
    {"a.txt", Op::kHead, "new_", CodePage::kUtf8, "new_a.txt", "new_a.txt"},
    {"a.txt", Op::kTail, "_v2", CodePage::kUtf8, "a_v2.txt", "a_v2.txt"},
    {"archive.tar.gz", Op::kTail, "_v2", CodePage::kUtf8, "archive.tar_v2.gz", "archive.tar_v2.gz"},
    {"README", Op::kTail, "_v2", CodePage::kUtf8, "README_v2", "README_v2"},
    {".txt", Op::kTail, "_v2", CodePage::kUtf8, "_v2.txt", "_v2.txt"},
    {"a.txt", Op::kDate, kMarch5, CodePage::kUtf8, "a_2010-03-05.txt", "a_2010-03-05.txt"},
    // A dot in the text goes before the old extension; a second tail then goes
    // before the last dot again.
    {"a.txt", Op::kTail, ".bak", CodePage::kUtf8, "a.bak.txt", "a.bak.txt"},
    {"a.bak.txt", Op::kTail, "_2", CodePage::kUtf8, "a.bak_2.txt", "a.bak_2.txt"},
    {"file.", Op::kTail, "_v2", CodePage::kUtf8, "file_v2.", "file_v2."},
    {"사진.jpg", Op::kTail, "_v2", CodePage::kUtf8, "사진_v2.jpg", "사진_v2.jpg"},
    // Only the name and extension of the split survive: folders go, and with them,
    // under the designed rules, drive letters and backslashes.
    {"sub/dir/x.y", Op::kTail, "_v2", CodePage::kUtf8, "x_v2.y", "x_v2.y"},
    {"sub/dir/x.y", Op::kHead, "h_", CodePage::kUtf8, "h_sub/dir/x.y", "h_sub/dir/x.y"},
    {R"(C:\photos\x.y)", Op::kTail, "_v2", CodePage::kUtf8, "x_v2.y", R"(C:\photos\x_v2.y)"},
    {R"(a\b.txt)", Op::kTail, "_v2", CodePage::kUtf8, "b_v2.txt", R"(a\b_v2.txt)"},
    {"a:b.txt", Op::kDate, kMarch5, CodePage::kUtf8, "b_2010-03-05.txt", "a:b_2010-03-05.txt"},
    {R"(dir\)", Op::kTail, "_v2", CodePage::kUtf8, "_v2", R"(dir\_v2)"},
    {"dir/", Op::kTail, "_v2", CodePage::kUtf8, "_v2", "_v2"},
    {"..", Op::kTail, "_v2", CodePage::kUtf8, "_v2", "_v2"},
    // The designed splitter reads 260 bytes and keeps 255 of each part; here a
    // name is never cut, since a cut name would be another name.
    {kLong + ".txt", Op::kTail, "_v2", CodePage::kUtf8, std::string(255, 'n') + "_v2",
     kLong + "_v2.txt"},
    {kLongExtension, Op::kTail, "_v2", CodePage::kUtf8, "a_v2." + std::string(254, 'e'),
     "a_v2" + kLongExtension.substr(1)},
    // CP949: the byte after a lead byte is never a separator or a dot.
    {"\xB5\\.txt", Op::kTail, "_v2", CodePage::kCp949, "\xB5\\_v2.txt", "\xB5\\_v2.txt"},
    {"\xB0.x", Op::kTail, "_v2", CodePage::kCp949, "\xB0.x_v2", "\xB0.x_v2"},
    {"\xB0.x", Op::kTail, "_v2", CodePage::kUtf8, "\xB0_v2.x", "\xB0_v2.x"},
};

std::string Build(const AddCase& c, PathRules rules) {
  std::string name = c.newName;
  if (c.op == Op::kHead) {
    AddHead(name, c.text);
  } else {
    AddTail(name, c.text, c.codePage, rules);
  }
  return name;
}

class AddTextTable : public testing::TestWithParam<AddCase> {};

TEST_P(AddTextTable, BuildsTheNewName) {
  const AddCase& c = GetParam();
  EXPECT_EQ(Build(c, PathRules::kWindows), c.windows) << "designed rules";
  EXPECT_EQ(Build(c, PathRules::kPosix), c.posix) << "Linux rules";
}

INSTANTIATE_TEST_SUITE_P(Examples, AddTextTable, testing::ValuesIn(kCases));

// The runner's loops use the Linux rules and the workspace's code page (UTF-8).
TEST(AddTextTableThroughRunner, EveryRowGetsItsLinuxResult) {
  for (Op op : {Op::kHead, Op::kTail, Op::kDate}) {
    for (const AddCase& c : kCases) {
      if (c.op != op || c.codePage != CodePage::kUtf8)
        continue;
      SCOPED_TRACE(testing::PrintToString(c));
      test::EngineFixture f;
      test::AppendListed(f.workspace.fileList, {"title", c.newName, "", "/d/title", 2});
      f.inputs.addedText = c.text;
      f.Run({CodeOf(op)});
      EXPECT_EQ(f.workspace.fileList[0].newName(), c.posix);
    }
  }
}

TEST(DateText, FormatsYearInFullAndTwoDigitMonthAndDay) {
  EXPECT_EQ(DateText(2010, 3, 5), "_2010-03-05");
  EXPECT_EQ(DateText(2024, 12, 31), "_2024-12-31");
  EXPECT_EQ(DateText(999, 1, 1), "_999-01-01");
}

TEST(DateText, TodayIsTheLocalDate) {
  auto localText = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  };
  const std::string before = localText();
  const std::string today = TodayDateText();
  const std::string after = localText();  // the date may turn over in between
  EXPECT_TRUE(today == before || today == after) << today;
  EXPECT_TRUE(std::regex_match(today, std::regex(R"(_\d{4,}-\d\d-\d\d)"))) << today;
}

class AddTextRun : public test::EngineTest {
 protected:
  void Rows(std::initializer_list<test::ListedRow> rows) {
    workspace.fileList = test::ListOf(rows);
  }
  FileList::ConstRow Row(std::size_t i) { return std::as_const(workspace.fileList).at(i); }
};

TEST_F(AddTextRun, EmptyTextKeepsNamesAndResetsStatusByTitle) {
  for (Op op : {Op::kHead, Op::kTail, Op::kDate}) {
    SCOPED_TRACE(static_cast<int>(op));
    Rows({{"a.txt", "a.txt", "Success", "/d/a.txt", 2},
          {"b.txt", "b.txt", "Skip", "/d/b.txt", 3},
          {"c.txt", "d.txt", "Fail", "/d/c.txt", 4},
          {"e.txt", "f.txt", "", "/d/e.txt", 5}});
    inputs.addedText.clear();
    Run({CodeOf(op)});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a.txt", ""}, {"b.txt", ""}, {"d.txt", "Ready"}, {"f.txt", "Ready"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(Row(i).newName(), expected[i].first) << i;
      EXPECT_EQ(Row(i).statusText(), expected[i].second) << i;
    }
  }
}

TEST_F(AddTextRun, CandidateEqualToTitleClearsStatus) {
  // As after a replace that took "new_" and "_v2" out of the names.
  Rows({{"new_a.txt", "a.txt", "Ready", "/d/new_a.txt", 2},
        {"Fail.txt", "x.txt", "Fail", "/d/Fail.txt", 3}});
  inputs.addedText = "new_";
  Run({OperationCode::kPreviewAddHead});
  EXPECT_EQ(Row(0).newName(), "new_a.txt");
  EXPECT_EQ(Row(0).statusText(), "");
  EXPECT_EQ(Row(1).newName(), "new_x.txt");
  EXPECT_EQ(Row(1).statusText(), "Ready");

  Rows({{"b_v2.txt", "b.txt", "Ready", "/d/b_v2.txt", 2},
        {"B_V2.txt", "B.txt", "Success", "/d/B_V2.txt", 3}});
  inputs.addedText = "_v2";
  Run({OperationCode::kPreviewAddTail});
  EXPECT_EQ(Row(0).statusText(), "");
  EXPECT_EQ(Row(1).newName(), "B_v2.txt");
  EXPECT_EQ(Row(1).statusText(), "Ready");  // byte for byte: case counts
}

TEST_F(AddTextRun, ChangesOnlyNewNameAndStatus) {
  Drop({"/d/a.txt", "/d/b"});
  const FileList before = workspace.fileList;
  const auto statusTexts = host.statusHistory.size();
  const auto progress = host.progressPosition;
  const int repaints = host.listRepaints;
  inputs.addedText = "_x";
  Run({OperationCode::kPreviewAddTail});
  ASSERT_EQ(workspace.fileList.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Row(i).title(), before[i].title());
    EXPECT_EQ(Row(i).path(), before[i].path());
    EXPECT_EQ(Row(i).iconIndex(), before[i].iconIndex());
    EXPECT_EQ(Row(i).statusText(), "Ready");
  }
  EXPECT_EQ(Row(0).newName(), "a_x.txt");
  EXPECT_EQ(Row(1).newName(), "b_x");
  EXPECT_EQ(host.listRepaints, repaints + 1);
  // The dialog writes the status text; the operation writes none and leaves the bar.
  EXPECT_EQ(host.statusHistory.size(), statusTexts);
  EXPECT_EQ(host.progressPosition, progress);
}

TEST_F(AddTextRun, PreviewsStackOnTheCurrentNewName) {
  Drop({"/d/a.txt"});
  const std::vector<std::pair<Op, std::string>> steps = {{Op::kHead, "new_"},
                                                         {Op::kHead, "new_"},
                                                         {Op::kTail, ".bak"},
                                                         {Op::kTail, "_2"},
                                                         {Op::kDate, kMarch5}};
  const std::vector<std::string> names = {"new_a.txt", "new_new_a.txt", "new_new_a.bak.txt",
                                          "new_new_a.bak_2.txt", "new_new_a.bak_2_2010-03-05.txt"};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    inputs.addedText = steps[i].second;
    Run({CodeOf(steps[i].first)});
    EXPECT_EQ(Row(0).newName(), names[i]) << i;
    EXPECT_EQ(Row(0).title(), "a.txt");
  }
}

TEST_F(AddTextRun, DeletedNameGetsTailInFront) {
  Drop({"/d/report.pdf", "/d/notes"});
  Run({OperationCode::kPreviewDeleteName});
  inputs.addedText = "_v2";
  Run({OperationCode::kPreviewAddTail});
  EXPECT_EQ(Row(0).newName(), "_v2.pdf");
  EXPECT_EQ(Row(1).newName(), "_v2");
}

TEST_F(AddTextRun, EmptyListChangesNothing) {
  inputs.addedText = "x";
  Run({OperationCode::kPreviewAddDate});
  EXPECT_TRUE(workspace.fileList.empty());
}

}  // namespace
}  // namespace tamsor
