#include "core/list_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace tamsor {

int CompareBytes(std::string_view a, std::string_view b) {
  // memcmp compares as unsigned char, which is what the order asks for.
  const int r = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (r != 0)
    return r < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

const std::string& ColumnText(const FileEntry& row, int column) {
  switch (column) {
    case 1:
      return row.newName;
    case 2:
      return row.status;
    case 3:
      return row.path;
    default:
      return row.title;
  }
}

void SortState::Click(int column) {
  SortDirection = column == SortColumn ? -SortDirection : +1;
  SortColumn = column;
}

int SortState::HeaderImage(int column) const {
  if (column != SortColumn)
    return -1;
  return SortDirection > 0 ? kSortArrowUp : kSortArrowDown;
}

void SortRows(FileList& rows, int column, int direction) {
  // Sort positions, not rows: a comparison reads two keys, and each row is moved
  // once at the end instead of many times inside the sort.
  std::vector<std::uint32_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareBytes(ColumnText(rows[a], column), ColumnText(rows[b], column)) * direction < 0;
  });
  FileList sorted;
  sorted.reserve(rows.size());
  for (const std::uint32_t i : order)
    sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

bool MoveRowUp(FileList& rows, std::size_t index) {
  if (index == 0 || index >= rows.size())
    return false;
  std::swap(rows[index - 1], rows[index]);
  return true;
}

bool MoveRowDown(FileList& rows, std::size_t index) {
  if (index + 1 >= rows.size())
    return false;
  std::swap(rows[index], rows[index + 1]);
  return true;
}

void DeleteRows(FileList& rows, std::vector<std::size_t> indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  std::size_t kept = 0;
  std::size_t next = 0;  // position in `indices`
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (next < indices.size() && indices[next] == i) {
      ++next;
      continue;
    }
    if (kept != i)
      rows[kept] = std::move(rows[i]);
    ++kept;
  }
  rows.resize(kept);
}

}  // namespace tamsor
