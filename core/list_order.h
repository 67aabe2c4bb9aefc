#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_list.h"

namespace tamsor {

// Byte strings compared as unsigned bytes, a prefix before the longer text:
// case-sensitive, no locale ("Z" < "a", "10" < "9", "" first). -1, 0 or +1.
int CompareBytes(std::string_view a, std::string_view b);

// The text a column shows and sorts by: 0 title, 1 newName, 2 status, 3 path.
std::string_view ColumnText(FileList::ConstRow row, int column);
inline constexpr int kColumnCount = 4;

// The header-click state, kept for the whole run (clearing the list keeps it).
struct SortState {
  int column = -1;     // -1 until the first click
  int direction = +1;  // +1 ascending, -1 descending

  // A click on the header of column `clicked`: the same column again reverses, another
  // starts ascending.
  void Click(int clicked);
  // The header image of each column: the up or down arrow entry, or -1 for none.
  int HeaderImage(int shown) const;
};

// Sorts by one column in the given direction. Rows with equal keys keep their order.
// Gives back where each row came from: entry i is the old position of the row now at i,
// so that whatever points at rows (a view's selection) can follow them.
std::vector<std::uint32_t> SortRows(FileList& rows, int column, int direction);

// The row at `index` and its neighbour trade places; false (nothing moved) at the ends.
bool MoveRowUp(FileList& rows, std::size_t index);
bool MoveRowDown(FileList& rows, std::size_t index);

// Removes the rows at the given indices (in any order, duplicates allowed) in one pass.
void DeleteRows(FileList& rows, const std::vector<std::size_t>& indices);

}  // namespace tamsor
