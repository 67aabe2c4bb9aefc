// The file list's own behaviour in the main window: header clicks that sort with an
// arrow, rows moved with W, S and the keypad keys, Delete, and the status colours.
#include "ui/file_list_view.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <map>
#include <set>

#include "tests/support/listed_rows.h"
#include "tests/ui/window_fixture.h"
#include "ui/file_list_model.h"
#include "ui/status_line.h"
#include "ui/text_codec.h"

namespace tamsor::test {
namespace {

using ui::FileListModel;

// A style that notes the text and width of every cell it is asked to draw.
class DrawnCells : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_ItemViewItem) {
      if (const auto* cell = qstyleoption_cast<const QStyleOptionViewItem*>(option))
        cells.emplace_back(cell->text, cell->rect.width());
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  mutable std::vector<std::pair<QString, int>> cells;
};

struct RowText {
  std::string title, newName, status;
};

class FileListViewTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    QApplication::setActiveWindow(&form());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    list()->setFocus();
    ASSERT_TRUE(PumpUntil([this] { return list()->hasFocus(); }));
  }

  QTableView* list() { return form().fileList; }
  QItemSelectionModel* selection() { return list()->selectionModel(); }

  // Puts rows straight into the list, each with a picture of its own among the list's images (a
  // drop would share one picture among files of a kind), so that a row that lost or
  // swapped its icon shows.
  void SetRows(const std::vector<RowText>& texts) {
    FileList rows;
    for (const RowText& text : texts) {
      QPixmap picture(16, 16);
      picture.fill(
          QColor::fromHsv(static_cast<int>(workspace().icons.size() * 37 % 360), 255, 200));
      workspace().icons.push_back(form().icons().Add(QIcon(picture)));
      const auto icon = static_cast<std::int32_t>(workspace().icons.size() - 1);
      test::AppendListed(rows, {text.title, text.newName, text.status, "/d/" + text.title, icon});
      iconOf_[text.title] = IconKey(icon);
    }
    form().model().ChangeRows([&] { workspace().fileList = std::move(rows); });
    QCoreApplication::processEvents();  // the view lays the rows out, as after a drop
    imagesBefore_ = workspace().icons;
  }
  void SetTitles(const std::vector<std::string>& titles) {
    std::vector<RowText> texts;
    for (const std::string& title : titles)
      texts.push_back({title, title, ""});
    SetRows(texts);
  }

  // The titles as the view shows them.
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (int row = 0; row < RowCount(); ++row)
      titles.push_back(CellText(row, 0).toStdString());
    return titles;
  }
  std::vector<std::string> Statuses() const {
    std::vector<std::string> statuses;
    for (int row = 0; row < RowCount(); ++row)
      statuses.push_back(CellText(row, 2).toStdString());
    return statuses;
  }

  void Select(const std::vector<int>& rows, int current) {
    selection()->clear();
    for (const int row : rows)
      selection()->select(form().model().index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection()->setCurrentIndex(current < 0 ? QModelIndex() : form().model().index(current, 0),
                                 QItemSelectionModel::NoUpdate);
  }
  std::set<int> SelectedRows() {
    std::set<int> rows;
    for (const QModelIndex& index : selection()->selectedRows())
      rows.insert(index.row());
    return rows;
  }
  int CurrentRow() { return selection()->currentIndex().row(); }

  // Every row still shows the picture it was given, and the list's images are as they were.
  void ExpectIconsKept() {
    EXPECT_EQ(workspace().icons, imagesBefore_);
    for (int row = 0; row < RowCount(); ++row) {
      const std::string title = CellText(row, 0).toStdString();
      const QVariant shown = form().model().data(form().model().index(row, 0), Qt::DecorationRole);
      EXPECT_EQ(shown.value<QIcon>().cacheKey(), iconOf_.at(title)) << title;
    }
  }

 private:
  qint64 IconKey(std::int32_t iconIndex) {
    return form().icons().Icon(workspace().icons[static_cast<std::size_t>(iconIndex)]).cacheKey();
  }

  std::map<std::string, qint64> iconOf_;
  IconList imagesBefore_;
};

TEST_F(FileListViewTest, HeaderClicksSortByBytesWithTheArrowOnTheClickedColumn) {
  SetRows({{"b10", "x", "Success"},
           {"B", "m", "Skip"},
           {"a", "m", ""},
           {"b9", "A", "Ready"},
           {"Z", "\xEC\x95\x84", "Fail"}});
  // The row the user has picked stays picked, wherever the sort takes it.
  Select({1}, 1);

  const struct Click {
    const char* what;
    bool clearFirst;  // Clear list before the click
    int column;
    int direction;
    std::vector<std::string> titles;
  } clicks[] = {
      {"status ascending", false, 2, +1, {"a", "Z", "b9", "B", "b10"}},
      {"status again reverses", false, 2, -1, {"b10", "B", "b9", "Z", "a"}},
      {"title: bytes, case first", false, 0, +1, {"B", "Z", "a", "b10", "b9"}},
      // Equal new names keep the order they had.
      {"new name", false, 1, +1, {"b9", "B", "a", "b10", "Z"}},
      {"another column starts ascending", false, 2, +1, {"a", "Z", "b9", "B", "b10"}},
      {"back to new name: ascending again", false, 1, +1, {"b9", "a", "B", "b10", "Z"}},
      {"path", false, 3, +1, {"B", "Z", "a", "b10", "b9"}},
      {"path again", false, 3, -1, {"b9", "b10", "a", "Z", "B"}},
      // Clear list keeps the state: the same column again still reverses.
      {"empty list, same column", true, 3, +1, {}},
      {"empty list, another column", false, 0, +1, {}},
      {"empty list, that column again", false, 0, -1, {}},
  };
  const auto& model = form().model();
  const qint64 upArrow = form().icons().Icon(workspace().icons[kSortArrowUp]).cacheKey();
  const qint64 downArrow = form().icons().Icon(workspace().icons[kSortArrowDown]).cacheKey();
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.what);
    if (click.clearFirst) {
      answerYes = true;
      form().clearListAction->trigger();
      ASSERT_EQ(RowCount(), 0);
    }
    QHeaderView* header = list()->horizontalHeader();
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(header->sectionViewportPosition(click.column) + 10, header->height() / 2));

    EXPECT_EQ(form().fileList->listSort().column, click.column);
    EXPECT_EQ(form().fileList->listSort().direction, click.direction);
    EXPECT_EQ(Titles(), click.titles);
    for (int column = 0; column < FileListModel::kColumnCount; ++column) {
      const QVariant arrow = model.headerData(column, Qt::Horizontal, Qt::DecorationRole);
      if (column != click.column) {
        EXPECT_FALSE(arrow.isValid()) << "column " << column;
      } else {
        EXPECT_EQ(model.HeaderImage(column), click.direction > 0 ? kSortArrowUp : kSortArrowDown);
        EXPECT_EQ(arrow.value<QIcon>().cacheKey(), click.direction > 0 ? upArrow : downArrow);
      }
    }
    if (!click.titles.empty()) {
      ASSERT_EQ(SelectedRows().size(), 1u);
      EXPECT_EQ(CellText(*SelectedRows().begin(), 0), QStringLiteral("B"));
      EXPECT_EQ(CellText(CurrentRow(), 0), QStringLiteral("B"));
      ExpectIconsKept();
    }
  }
}

TEST_F(FileListViewTest, MovesTradeTheFirstSelectedRowWithItsNeighbour) {
  // "sun" and "wind" begin with the move keys' letters: a move key that also reached
  // the view's type-to-find would carry the selection off to them.
  const std::vector<std::string> start = {"A", "B", "C", "sun", "wind"};
  enum By { kKey, kMenuUp, kMenuDown };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
  const struct Move {
    const char* what;
    std::vector<int> selected;
    int current;
    By by;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> titles;  // empty: unchanged
    std::set<int> selectedAfter;
    int currentAfter;
  } moves[] = {
      {"W", {1}, 1, kKey, Qt::Key_W, none, {"B", "A", "C", "sun", "wind"}, {0}, 0},
      {"S", {1}, 1, kKey, Qt::Key_S, none, {"A", "C", "B", "sun", "wind"}, {2}, 2},
      {"keypad minus", {1}, 1, kKey, Qt::Key_Minus, keypad, {"B", "A", "C", "sun", "wind"}, {0}, 0},
      {"keypad plus", {1}, 1, kKey, Qt::Key_Plus, keypad, {"A", "C", "B", "sun", "wind"}, {2}, 2},
      {"main keyboard minus", {1}, 1, kKey, Qt::Key_Minus, none, {}, {1}, 1},
      {"main keyboard plus", {1}, 1, kKey, Qt::Key_Plus, Qt::ShiftModifier, {}, {1}, 1},
      {"Ctrl+W",
       {1},
       1,
       kKey,
       Qt::Key_W,
       Qt::ControlModifier,
       {"B", "A", "C", "sun", "wind"},
       {0},
       0},
      {"Shift+S",
       {1},
       1,
       kKey,
       Qt::Key_S,
       Qt::ShiftModifier,
       {"A", "C", "B", "sun", "wind"},
       {2},
       2},
      {"Edit menu up",
       {1},
       1,
       kMenuUp,
       Qt::Key_unknown,
       none,
       {"B", "A", "C", "sun", "wind"},
       {0},
       0},
      {"Edit menu down",
       {1},
       1,
       kMenuDown,
       Qt::Key_unknown,
       none,
       {"A", "C", "B", "sun", "wind"},
       {2},
       2},
      // Rows 2 and 3 selected: only row 2 moves; the neighbour's copy is neither
      // selected nor current, whatever it was.
      {"two selected, W",
       {2, 3},
       3,
       kKey,
       Qt::Key_W,
       none,
       {"A", "C", "B", "sun", "wind"},
       {1, 3},
       3},
      {"two selected, S",
       {2, 3},
       3,
       kKey,
       Qt::Key_S,
       none,
       {"A", "B", "sun", "C", "wind"},
       {3},
       -1},
      {"current neighbour, W",
       {1},
       0,
       kKey,
       Qt::Key_W,
       none,
       {"B", "A", "C", "sun", "wind"},
       {0},
       -1},
      {"W on the first row", {0}, 0, kKey, Qt::Key_W, none, {}, {0}, 0},
      {"S on the last row", {4}, 4, kKey, Qt::Key_S, none, {}, {4}, 4},
      {"nothing selected", {}, 2, kKey, Qt::Key_W, none, {}, {}, 2},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.what);
    SetTitles(start);
    Select(move.selected, move.current);
    const QString label = form().fileCountLabel->text();
    switch (move.by) {
      case kKey:
        QTest::keyClick(list(), move.key, move.modifiers);
        break;
      case kMenuUp:
        form().moveUpAction->trigger();
        break;
      case kMenuDown:
        form().moveDownAction->trigger();
        break;
    }
    EXPECT_EQ(Titles(), move.titles.empty() ? start : move.titles);
    EXPECT_EQ(SelectedRows(), move.selectedAfter);
    EXPECT_EQ(CurrentRow(), move.currentAfter);
    EXPECT_EQ(form().fileCountLabel->text(), label);  // the count does not change
    ExpectIconsKept();
  }
}

TEST_F(FileListViewTest, AMovedRowIsScrolledTowardsTheMiddleAndAMoveAtTheEndsScrollsNothing) {
  std::vector<std::string> titles;
  for (int i = 0; i < 300; ++i)
    titles.push_back("row" + std::to_string(1000 + i));
  SetTitles(titles);
  QScrollBar* vertical = list()->verticalScrollBar();
  QScrollBar* horizontal = list()->horizontalScrollBar();
  ASSERT_GT(vertical->maximum(), 0);
  ASSERT_GT(horizontal->maximum(), 0);
  // Picks a row (which shows it), then scrolls to `scroll` and sideways before the key.
  const auto press = [&](int row, Qt::Key key, int scroll) {
    Select({row}, row);
    vertical->setValue(scroll);
    horizontal->setValue(horizontal->maximum());
    QTest::keyClick(list(), key);
    EXPECT_EQ(horizontal->value(), horizontal->maximum()) << "scrolled sideways";
  };
  const auto rowTop = [this](int row) {
    return list()->viewport()->y() + list()->rowViewportPosition(row);
  };

  // Far from what is shown: after the move the row's top is half the list's height down.
  press(150, Qt::Key_W, 0);
  ASSERT_EQ(CellText(149, 0), QStringLiteral("row1150"));
  EXPECT_LE(std::abs(rowTop(149) - list()->height() / 2), list()->rowHeight(149)) << rowTop(149);
  press(20, Qt::Key_S, vertical->maximum());
  ASSERT_EQ(CellText(21, 0), QStringLiteral("row1020"));
  EXPECT_LE(std::abs(rowTop(21) - list()->height() / 2), list()->rowHeight(21)) << rowTop(21);

  // At the ends nothing moves, so nothing scrolls either.
  SetTitles(titles);
  for (const auto& [row, key] : {std::pair{0, Qt::Key_W}, std::pair{299, Qt::Key_S}}) {
    press(row, key, vertical->maximum() / 2);
    EXPECT_EQ(vertical->value(), vertical->maximum() / 2) << row;
    EXPECT_EQ(Titles(), titles);
  }
}

TEST_F(FileListViewTest, DeleteRemovesTheSelectedRowsAndRewritesTheCount) {
  std::vector<std::string> many;
  for (int i = 0; i < 40; ++i)
    many.push_back("n" + std::to_string(100 + i));
  std::vector<int> everyOther;  // twenty runs of one row each
  std::vector<std::string> odd;
  for (int i = 0; i < 40; ++i) {
    if (i % 2 == 0)
      everyOther.push_back(i);
    else
      odd.push_back(many[static_cast<std::size_t>(i)]);
  }

  enum By { kListKey, kButtonKey, kMenu };
  const std::vector<std::string> five = {"a", "b", "c", "d", "e"};
  const struct Delete {
    const char* what;
    std::vector<std::string> rows;
    std::vector<int> selected;
    int current;
    By by;
    std::vector<std::string> remaining;
    int currentAfter;  // -1: none; -2: left to the view (its current row was deleted)
    std::string currentTitle;
  } deletes[] = {
      {"two apart, Delete in the list", five, {1, 3}, 3, kListKey, {"a", "c", "e"}, -2, ""},
      {"a run, from the Edit menu", five, {1, 2, 3}, 1, kMenu, {"a", "e"}, -2, ""},
      {"Delete while a button has the focus",
       five,
       {0},
       0,
       kButtonKey,
       {"b", "c", "d", "e"},
       -2,
       ""},
      {"nothing selected", five, {}, 2, kListKey, five, 2, "c"},
      {"all of them", five, {0, 1, 2, 3, 4}, 4, kListKey, {}, -1, ""},
      // Many runs: the current row, not selected itself, stays on its row.
      {"every other row", many, everyOther, 7, kListKey, odd, 3, "n107"},
  };
  for (const Delete& d : deletes) {
    SCOPED_TRACE(d.what);
    SetTitles(d.rows);
    Select(d.selected, d.current);
    questions.clear();
    form().statusLine().SetStatusText("before", false);
    switch (d.by) {
      case kListKey:
        QTest::keyClick(list(), Qt::Key_Delete);
        break;
      case kButtonKey:
        QTest::keyClick(form().commandButtons[3], Qt::Key_Delete);
        break;
      case kMenu:
        form().removeRowsAction->trigger();
        break;
    }
    EXPECT_EQ(Titles(), d.remaining);
    EXPECT_EQ(workspace().fileList.size(), d.remaining.size());
    EXPECT_EQ(form().fileCountLabel->text(),
              QStringLiteral("File Count : %1").arg(d.remaining.size()));
    EXPECT_TRUE(questions.isEmpty());  // no question is asked
    EXPECT_EQ(form().statusLabel->text(), QStringLiteral("before"));
    EXPECT_TRUE(SelectedRows().empty());
    if (d.currentAfter >= -1) {
      EXPECT_EQ(CurrentRow(), d.currentAfter);
      if (d.currentAfter >= 0) {
        EXPECT_EQ(CellText(d.currentAfter, 0).toStdString(), d.currentTitle);
      }
    }
    ExpectIconsKept();
  }
}

TEST_F(FileListViewTest, EnormousNamesAreDrawnFromTheirStartOnlyAndKeptWhole) {
  // A cell is laid out whole on every paint: a few thousand characters at most are
  // shown, cut at a character's end and marked "…", while the row keeps every byte.
  static constexpr qsizetype kFewThousand = 10000;
  const std::string megabyte(1 << 20, 'm');
  // Three-byte characters whose cut could fall inside one, and a byte that is not
  // UTF-8 at all, which shows as a replacement mark of its own.
  std::string hangul;
  while (hangul.size() < (1u << 20))
    hangul += "\xED\x95\x9C";  // 한
  const std::string invalid = "\xFF" + std::string(1 << 20, 'i');
  const std::vector<RowText> rows = {
      {megabyte, megabyte + ".new", "Ready"},
      {"short.txt", "short.txt", ""},
      {hangul, hangul, "Fail"},
      {invalid, "x", ""},
  };
  SetRows(rows);
  // What the view hands the style to draw, cell by cell, in one paint of the list.
  DrawnCells drawn;
  list()->setStyle(&drawn);
  list()->viewport()->grab();
  list()->setStyle(nullptr);
  ASSERT_FALSE(drawn.cells.empty());
  for (const auto& [text, width] : drawn.cells) {
    // No more characters than the cell has pixels: no more than it could ever show.
    EXPECT_LE(text.size(), width + 1) << text.left(20).toStdString();
    if (text.startsWith(QStringLiteral("short"))) {
      EXPECT_EQ(text, QStringLiteral("short.txt"));
    }
    if (text.startsWith(QStringLiteral("mmmm"))) {
      EXPECT_TRUE(text.endsWith(QChar(0x2026)));
    }
  }

  const auto expectShownFromStart = [](const QString& shown, std::string_view bytes) {
    const QString whole = ui::DisplayText(bytes);
    if (bytes.size() < 1000) {
      EXPECT_EQ(shown, whole);  // short names exactly as they are
      return;
    }
    EXPECT_LE(shown.size(), kFewThousand);
    ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
    const QString start = shown.chopped(1);
    EXPECT_GE(start.size(), 1000);
    EXPECT_TRUE(whole.startsWith(start));
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const int row = static_cast<int>(i);
    const FileList::ConstRow entry = workspace().fileList[i];
    EXPECT_EQ(entry.title(), rows[i].title);  // every byte still there
    EXPECT_EQ(entry.newName(), rows[i].newName);
    EXPECT_EQ(entry.path(), "/d/" + rows[i].title);
    expectShownFromStart(CellText(row, FileListModel::kTitle), entry.title());
    expectShownFromStart(CellText(row, FileListModel::kNewName), entry.newName());
    expectShownFromStart(CellText(row, FileListModel::kPath), entry.path());
  }
  // The cut falls between two characters: no mark where a character was split.
  const QString shownHangul = CellText(2, FileListModel::kTitle).chopped(1);
  EXPECT_EQ(
      shownHangul.count(QChar(0x2026)) + shownHangul.count(QChar(QChar::ReplacementCharacter)), 0);
  EXPECT_EQ(shownHangul.count(QChar(0xD55C)), shownHangul.size());
  EXPECT_EQ(CellText(3, FileListModel::kTitle).count(QChar(QChar::ReplacementCharacter)), 1);
}

TEST_F(FileListViewTest, RowsAreDrawnInTheColourOfTheirStatus) {
  const struct Colour {
    const char* status;
    QColor colour;  // invalid: the view's own text colour
  } colours[] = {
      {"Ready", QColor(0x00, 0x80, 0x00)},
      {"Fail", QColor(0xFF, 0x00, 0x00)},
      {"Success", QColor(0x00, 0x00, 0xFF)},
      {"Skip", QColor()},
      {"", QColor()},
  };
  std::vector<RowText> rows;
  for (const Colour& c : colours)
    rows.push_back({std::string("r") + c.status, "n", c.status});
  SetRows(rows);
  list()->selectAll();  // selecting changes nothing of the row's own colours
  const auto& model = form().model();
  for (int row = 0; row < RowCount(); ++row) {
    const Colour& c = colours[row];
    SCOPED_TRACE(c.status);
    for (int column = 0; column < FileListModel::kColumnCount; ++column) {
      const QVariant foreground = model.data(model.index(row, column), Qt::ForegroundRole);
      if (c.colour.isValid()) {
        EXPECT_EQ(foreground.value<QBrush>().color(), c.colour) << "column " << column;
      } else {
        EXPECT_FALSE(foreground.isValid()) << "column " << column;
      }
      // Background and highlight are the view's own.
      EXPECT_FALSE(model.data(model.index(row, column), Qt::BackgroundRole).isValid());
    }
  }
}

}  // namespace
}  // namespace tamsor::test
