// Names that break careless programs, taken end to end through the window: dropped,
// previewed, applied, and checked byte for byte on disk and in the rows.
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "operations/operation_table.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_driver.h"
#include "tests/ui/window_fixture.h"
#include "ui/add_text_dialog.h"
#include "ui/main_window.h"

namespace tamsor::test {
namespace {

class HostileNamesTest : public WindowFixture {
 protected:
  // Opens the tail dialog through its button, types `text` and presses OK.
  void AddTail(const QString& text) {
    ActInModal(*form().addTextDialog(),
               [this] { form().OpenAddText(OperationCode::kPreviewAddTail); },
               {[&text](ui::AddTextDialog& d) {
                 d.addedTextEdit->setText(text);
                 d.okButton->click();
               }});
    WaitIdle();
  }
  void Apply() {
    answerYes = true;
    form().ConfirmApply();
    WaitIdle();
  }

  TempDir dir;
};

TEST_F(HostileNamesTest, EveryNameIsDroppedPreviewedAndRenamedByteForByte) {
  const std::vector<std::string> names{
      "line\nbreak.txt",         "tab\there.txt",
      "-leading dash.txt",       "  leading and trailing  ",
      "\xB0\xA1\xB3\xAA.txt",  // CP949, not UTF-8
      "lone \xFF byte",          "stray \x80 continuation",
      "100%25 %41 %zz %.txt",  // percent signs that are part of the name
      "back\\slash:colon*?.txt", "\xED\xA0\x80 surrogate",
  };
  std::vector<std::string> paths;
  for (const std::string& name : names)
    paths.push_back(dir.WriteFile(name));
  AddFiles(paths);
  ASSERT_EQ(workspace().fileList.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(workspace().fileList[i].title(), names[i]);
    EXPECT_EQ(workspace().fileList[i].path(), paths[i]);
  }

  answerYes = true;
  form().ConfirmNumbering();  // numbering: "1_" ... in front of every name
  WaitIdle();
  AddTail(QStringLiteral(" (사본)"));
  Apply();

  std::vector<std::string> expected;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const FileList::ConstRow row = workspace().fileList[i];
    const std::size_t dot = names[i].rfind('.');
    const std::string stem = dot == std::string::npos ? names[i] : names[i].substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : names[i].substr(dot);
    const std::string renamed = std::to_string(i + 1) + "_" + stem + " (사본)" + ext;
    EXPECT_EQ(row.statusText(), "Success") << i;
    EXPECT_EQ(row.title(), renamed);
    EXPECT_EQ(row.path(), dir / renamed);
    EXPECT_EQ(ReadFile(dir / renamed), names[i]);  // the content still names its first name
    expected.push_back(renamed);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.List(), expected);
}

TEST_F(HostileNamesTest, ANameThatWouldPassTheLimitFailsWhole) {
  const std::string longest = std::string(251, 'n') + ".txt";  // 255 bytes, the most allowed
  const std::string fits = std::string(250, 'f') + ".txt";     // one byte left
  AddFiles({dir.WriteFile(longest), dir.WriteFile(fits)});
  AddTail(QStringLiteral("X"));
  EXPECT_EQ(workspace().fileList[0].newName().size(), 256u);  // the preview keeps it whole
  Apply();
  EXPECT_EQ(workspace().fileList[0].statusText(), "Fail");
  EXPECT_EQ(workspace().fileList[0].path(), dir / longest);
  EXPECT_EQ(workspace().fileList[1].statusText(), "Success");
  const std::string fitted = std::string(250, 'f') + "X.txt";
  EXPECT_EQ(dir.List(), (std::vector<std::string>{fitted, longest}));
}

TEST_F(HostileNamesTest, DropUrlsThatCouldNameAnotherFileAreLeftOut) {
  const std::string kept = dir.WriteFile("kept");
  dir.WriteFile("x");
  const QByteArray base = QByteArray::fromStdString("file://" + dir.path() + "/");
  ASSERT_TRUE(DropUris(UriList({base + "x%00y", base + "x%2", base + "x?y", FileUrl(kept)})));
  WaitIdle();
  ASSERT_EQ(workspace().fileList.size(), 1u);
  EXPECT_EQ(workspace().fileList[0].path(), kept);
}

// A path longer than the system takes names no file: such a drop entry is left out like
// any other bad one, and one of exactly the longest length is kept.
TEST_F(HostileNamesTest, DropPathsLongerThanTheSystemTakesAreLeftOut) {
  std::string longest = dir.path();  // folders of 255-byte names that do not exist
  while (longest.size() + 1 + 255 + 2 <= 4095)
    longest += "/" + std::string(255, 'f');
  longest += "/" + std::string(4095 - longest.size() - 1, 'n');
  ASSERT_EQ(longest.size(), 4095u);
  const std::string kept = dir.WriteFile("kept");
  ASSERT_TRUE(DropUris(UriList({FileUrl(longest + "x"), FileUrl(longest), FileUrl(kept)})));
  WaitIdle();
  ASSERT_EQ(workspace().fileList.size(), 2u);
  EXPECT_TRUE(workspace().fileList[0].path() == longest);
  EXPECT_EQ(workspace().fileList[1].path(), kept);
  EXPECT_EQ(RowCount(), 2);
}

}  // namespace
}  // namespace tamsor::test
