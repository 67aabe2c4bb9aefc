/*
 * Checks how a list of rows is ordered and edited: comparing keys by bytes, sorting by a column,
 * the click state behind the column headers, moving a row one place and deleting rows by index.
 * Rows builds a small list out of titles and Column reads one column back as text, so expected
 * orders can be written as plain strings. The sort is checked on small tables first and then on
 * 3000 generated keys against std::stable_sort over CompareBytes. SortState decides column and
 * direction but does not sort; a test passes both on to SortRows.
 */
#include "core/list_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "tests/support/listed_rows.h"

namespace tamsor {
namespace {

// Icons count up from 2 in list order, so a row's icon still tells where the row started after the
// list is reordered: "r3" gets 2 + 3 = 5. The title also serves as the new name and as the end of
// the path.
FileList Rows(const std::vector<std::string>& titles) {
  FileList rows;
  std::int32_t icon = 2;
  for (const std::string& t : titles)
    test::AppendListed(rows, {t, t, "", "/d/" + t, icon++});
  return rows;
}

std::vector<std::string> Column(const FileList& rows, int column) {
  std::vector<std::string> texts;
  for (const FileList::ConstRow row : rows)
    texts.emplace_back(ColumnText(row, column));
  return texts;
}

TEST(CompareBytes, IsUnsignedBytewiseWithPrefixFirst) {
  // The result is compared exactly, so -1, 0 and 1 are required and not just the sign. "\xB0"
  // against "z" needs unsigned bytes: 176 is above 122, while as a signed char it would be -80 and
  // come first. The string with a NUL inside is built with its length, since a plain literal would
  // end at "a".
  const struct {
    std::string a, b;
    int expected;
  } cases[] = {
      {"Z", "a", -1},
      {"10", "9", -1},
      {"", "a", -1},
      {"abc", "abcd", -1},
      {"B", "a", -1},
      {"abc", "abc", 0},
      {"", "", 0},
      {"\xB0", "z", 1},
      {"a\xFF", "a\x01", 1},
      {"A", "a", -1},
      {std::string("a\0b", 3), "a", 1},
  };
  // Both orders of each pair are tried, because a sort needs the comparison to change sign when
  // its arguments are swapped.
  for (const auto& c : cases) {
    EXPECT_EQ(CompareBytes(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(CompareBytes(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(SortRows, StatusColumnAscendingThenReversed) {
  FileList rows = Rows({"r0", "r1", "r2", "r3", "r4"});
  const std::vector<std::string> statuses{"Success", "Skip", "", "Ready", "Fail"};
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i].SetStatus(test::StatusOfText(statuses[i]));
  SortState state;
  const struct {
    int column;
    int direction;
    std::vector<std::string> statuses;
  } clicks[] = {
      {2, +1, {"", "Fail", "Ready", "Skip", "Success"}},
      {2, -1, {"Success", "Skip", "Ready", "Fail", ""}},
      {2, +1, {"", "Fail", "Ready", "Skip", "Success"}},
  };
  for (const auto& click : clicks) {
    // The first click selects column 2 ascending; the next two hit the same column and flip the
    // direction to -1 and back to +1. The rows stay as the previous sort left them, so the third
    // sort starts from a descending list.
    state.Click(click.column);
    SortRows(rows, state.column, state.direction);
    EXPECT_EQ(state.direction, click.direction);
    EXPECT_EQ(Column(rows, 2), click.statuses);
    EXPECT_EQ(state.HeaderImage(2), click.direction > 0 ? kSortArrowUp : kSortArrowDown);
    for (int other : {0, 1, 3})
      EXPECT_EQ(state.HeaderImage(other), -1);
  }
  // Every row took its icon with it.
  for (const FileList::ConstRow row : rows)
    EXPECT_EQ(row.iconIndex(), 2 + (row.title()[1] - '0'));
}

TEST(SortState, AnotherColumnRestartsAscending) {
  SortState state;
  EXPECT_EQ(state.column, -1);
  for (int c = 0; c < kColumnCount; ++c)
    EXPECT_EQ(state.HeaderImage(c), -1);
  state.Click(1);
  state.Click(1);
  EXPECT_EQ(state.direction, -1);
  state.Click(2);
  EXPECT_EQ(state.direction, +1);
  // Column 1 was left descending two clicks earlier, but its direction is not remembered: coming
  // back from column 2 starts at +1 again.
  state.Click(1);
  EXPECT_EQ(state.column, 1);
  EXPECT_EQ(state.direction, +1);
}

TEST(SortRows, EqualKeysKeepTheirOrderAndEachColumnHasItsKey) {
  FileList rows = Rows({"b", "a", "c"});
  rows[0].SetNewName("z");
  rows[1].SetNewName("z");
  rows[2].SetNewName("y");
  // The row "c" has the key "y" and goes first. The other two tie on "z" and stay "b" before "a",
  // which a sort by title would have swapped.
  SortRows(rows, 1, +1);
  EXPECT_EQ(Column(rows, 0), (std::vector<std::string>{"c", "b", "a"}));
  SortRows(rows, 3, -1);
  EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"/d/c", "/d/b", "/d/a"}));
  FileList empty;
  SortRows(empty, 0, +1);
  EXPECT_TRUE(empty.empty());
}

// The sort decides most pairs from a few bytes of each key, taken after the start
// that all keys share. Keys that agree on those bytes, end inside them or hold zero and
// 0xFF bytes must still come out in CompareBytes order, equal keys in their old order,
// and the returned order must say where each row came from.
TEST(SortRows, AgreesWithCompareBytesAndReportsWhereRowsCameFrom) {
  // The length is given because the first byte is zero and would otherwise end the string. Bytes
  // on both sides of 0x80 make a signed comparison show.
  const std::string alphabet("\0\x01aZ\x7F\x80\xFF", 7);
  for (const std::string shared : {"", "/home/user/"}) {
    // A fixed seed, and remainders instead of a library distribution, give the same keys in each
    // run.
    std::mt19937 random(12345);
    FileList rows;
    for (int i = 0; i < 3000; ++i) {
      // A common head, often: as long as the bytes the sort compares first, or half.
      static const char* const kHeads[] = {"", "abcdefgh", "abcdefghijklmnop"};
      std::string key = shared + kHeads[random() % 3];
      // The tail has 0 to 11 bytes. One key in 36, about 83 of 3000, gets neither head nor tail
      // and equals the shared start, so ties are certain to be common.
      for (std::size_t n = random() % 12; n > 0; --n)
        key += alphabet[random() % alphabet.size()];
      // Title and icon both carry the row's number, which tells rows with equal keys apart.
      const std::string title = "t" + std::to_string(i);
      test::AppendListed(rows, {title, key, "", "/d/" + title, i});
    }
    for (const int direction : {+1, -1}) {
      SCOPED_TRACE(shared + (direction > 0 ? " ascending" : " descending"));
      std::vector<std::size_t> expected(rows.size());
      std::iota(expected.begin(), expected.end(), 0);
      // The comparison is multiplied by the direction instead of the result being reversed, so
      // equal keys keep their old order when descending too.
      std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
        return CompareBytes(rows[a].newName(), rows[b].newName()) * direction < 0;
      });
      // The sort works on a copy because both expected and order hold indexes into the unsorted
      // rows.
      FileList sorted = rows;
      const std::vector<std::uint32_t> order = SortRows(sorted, 1, direction);
      ASSERT_EQ(sorted.size(), expected.size());
      ASSERT_EQ(order.size(), rows.size());
      for (std::size_t i = 0; i < sorted.size(); ++i) {
        ASSERT_EQ(sorted[i].title(), rows[expected[i]].title()) << "at " << i;
        ASSERT_EQ(sorted[i].title(), rows[order[i]].title()) << "at " << i;
        ASSERT_EQ(sorted[i].iconIndex(), rows[order[i]].iconIndex()) << "at " << i;
        ASSERT_EQ(sorted[i].newName(), rows[order[i]].newName()) << "at " << i;
      }
    }
  }
}

TEST(MoveRows, NeighboursTradePlacesExceptAtTheEnds) {
  // A move at the end of the list has no neighbour to trade with: index 0 up and index 2 down
  // return false and leave A, B, C as they were.
  const struct {
    bool up;
    std::size_t index;
    bool moved;
    std::vector<std::string> after;
  } cases[] = {
      {true, 1, true, {"B", "A", "C"}},  {false, 1, true, {"A", "C", "B"}},
      {true, 0, false, {"A", "B", "C"}}, {false, 2, false, {"A", "B", "C"}},
      {true, 2, true, {"A", "C", "B"}},  {false, 0, true, {"B", "A", "C"}},
  };
  for (const auto& c : cases) {
    FileList rows = Rows({"A", "B", "C"});
    const bool moved = c.up ? MoveRowUp(rows, c.index) : MoveRowDown(rows, c.index);
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(Column(rows, 0), c.after);
    EXPECT_EQ(Column(rows, 3)[0], "/d/" + c.after[0]);  // whole rows move, icons included
  }
}

TEST(DeleteRows, RemovesExactlyTheGivenRows) {
  FileList rows = Rows({"a", "b", "c", "d", "e"});
  // The indexes mean places before the deletion, may come in any order and may repeat: 3, 0, 3
  // removes "d" and "a" once each.
  DeleteRows(rows, {3, 0, 3});
  EXPECT_EQ(Column(rows, 0), (std::vector<std::string>{"b", "c", "e"}));
  // The last row left is "e", the fifth of the list, whose icon was 2 + 4 = 6.
  EXPECT_EQ(rows[2].iconIndex(), 6);
  DeleteRows(rows, {});
  EXPECT_EQ(rows.size(), 3u);
  DeleteRows(rows, {0, 1, 2});
  EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace tamsor
