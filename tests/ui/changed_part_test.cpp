// The tint behind what a preview changed in each new name: which part of the name it
// covers, and that the list draws it there and stops when "바뀐 부분 표시" is unticked,
// in this run and the next.
#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "tests/ui/window_fixture.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/list_cell_delegate.h"

namespace tamsor::test {
namespace {

TEST(ChangedPartTest, CoversWhatChangedInWholeCharactersOfTheShownText) {
  const struct {
    const char* what;
    std::string title, newName;
    CodePage codePage;
    ui::ChangedSpan span;
  } cases[] = {
      {"ASCII, the start replaced", "IMG_0001.JPG", "Holiday_0001.JPG", CodePage::kUtf8, {0, 7}},
      {"ASCII, the middle replaced", "a-b-c.txt", "a-XYZ-c.txt", CodePage::kUtf8, {2, 5}},
      // 진 (EC A7 84) and 지 (EC A7 80) share two bytes: the whole syllable is marked.
      {"UTF-8 Korean, bytes shared at the start", "사진.txt", "사지.txt", CodePage::kUtf8, {1, 2}},
      // 가 (EA B0 80) and 밀 (EB B0 80) share their last two bytes.
      {"UTF-8 Korean, bytes shared at the end", "x가.txt", "x밀.txt", CodePage::kUtf8, {1, 2}},
      {"only gains a suffix", "notes.txt", "notes.txt.bak", CodePage::kUtf8, {9, 13}},
      {"gains a repeat of its end", "aa", "aaa", CodePage::kUtf8, {2, 3}},
      {"only gains a prefix", "b.txt", "1_b.txt", CodePage::kUtf8, {0, 2}},
      // After the first Korean character the text counts one position per character.
      {"after Korean", "사진_1.jpg", "사진_2.jpg", CodePage::kUtf8, {3, 4}},
      {"unchanged", "same.txt", "same.txt", CodePage::kUtf8, {}},
      {"only lost text", "abc.txt", "ac.txt", CodePage::kUtf8, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ui::ChangedSpan span = ui::ChangedPart(c.title, c.newName, c.codePage);
    EXPECT_EQ(span.begin, c.span.begin);
    EXPECT_EQ(span.end, c.span.end);
  }
}

TEST(ChangedPartTest, TheTintIsAQuarterOfTheHighlightOverTheBase) {
  QPalette palette;
  palette.setColor(QPalette::Base, QColor(255, 255, 255));
  palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
  EXPECT_EQ(ui::ListCellDelegate::TintColour(palette), QColor(191, 221, 245));
  // A dark palette keeps a dark tint, under which light text stays readable.
  palette.setColor(QPalette::Base, QColor(30, 30, 30));
  palette.setColor(QPalette::Highlight, QColor(61, 174, 233));
  EXPECT_EQ(ui::ListCellDelegate::TintColour(palette), QColor(38, 66, 81));
}

class ChangedPartWindowTest : public WindowFixture {
 protected:
  // The columns of the cell at `row`, `column` that the list draws in the tint colour.
  std::vector<int> TintedColumns(int row, int column) {
    ui::FileListView* list = form().fileList;
    list->viewport()->repaint();
    const QImage image = list->viewport()->grab().toImage();
    const QRect cell = list->visualRect(form().model().index(row, column));
    const QRgb tint = ui::ListCellDelegate::TintColour(list->palette()).rgb();
    std::vector<int> columns;
    for (int x = cell.left(); x <= cell.right(); ++x) {
      if (image.pixel(x, cell.center().y()) == tint)
        columns.push_back(x - cell.left());
    }
    return columns;
  }
};

TEST_F(ChangedPartWindowTest, TheListTintsTheChangeUntilTurnedOffAndRemembersThat) {
  AddFiles({"/srv/tint/IMG_0001.JPG", "/srv/tint/same.txt"});
  workspace().fileList[0].SetNewName("Holiday_0001.JPG");
  form().RowsEdited();
  form().fileList->clearSelection();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&form()));

  EXPECT_TRUE(form().showChangesAction->isCheckable());
  EXPECT_TRUE(form().showChangesAction->isChecked());
  const std::vector<int> tinted = TintedColumns(0, ui::FileListModel::kNewName);
  ASSERT_FALSE(tinted.empty());
  // "Holiday" only: the tint ends before the text that the title shares.
  const QFontMetrics metrics(form().fileList->font());
  EXPECT_LT(tinted.back(), metrics.horizontalAdvance(QStringLiteral("Holiday")) + 12);
  EXPECT_GE(tinted.back() - tinted.front() + 1, metrics.horizontalAdvance(QStringLiteral("Holi")));
  EXPECT_TRUE(TintedColumns(0, ui::FileListModel::kTitle).empty());
  EXPECT_TRUE(TintedColumns(1, ui::FileListModel::kNewName).empty());

  form().showChangesAction->trigger();
  EXPECT_FALSE(form().fileList->showsChanges());
  EXPECT_TRUE(TintedColumns(0, ui::FileListModel::kNewName).empty());

  CloseWindows();
  OpenWindows();
  EXPECT_FALSE(form().showChangesAction->isChecked());
  EXPECT_FALSE(form().fileList->showsChanges());
  form().showChangesAction->trigger();
  EXPECT_TRUE(form().fileList->showsChanges());
}

}  // namespace
}  // namespace tamsor::test
