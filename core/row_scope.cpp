/*
 * Does the arithmetic on ranges of rows behind a scope. JoinedRanges brings ranges into the
 * sorted, separate form, and RowScope::Only passes its input through it. The other functions lean
 * on that order: they stop at the first range past the list's end, or search by halves.
 * RowsInScope then cuts a scope to the list's present size for the operations to walk.
 */
#include "core/row_scope.h"

#include <algorithm>
#include <utility>

namespace tamsor {

RowRanges JoinedRanges(RowRanges ranges) {
  std::erase_if(ranges, [](const RowRange& range) { return range.begin >= range.end; });
  // A selection read from the window comes in the order it was made; most often it is
  // in list order already.
  if (!std::is_sorted(ranges.begin(), ranges.end(),
                      [](const RowRange& a, const RowRange& b) { return a.begin < b.begin; })) {
    std::sort(ranges.begin(), ranges.end(),
              [](const RowRange& a, const RowRange& b) { return a.begin < b.begin; });
  }
  RowRanges joined;
  joined.reserve(ranges.size());
  for (const RowRange& range : ranges) {
    // `<=` also joins ranges that only touch: {0, 3} and {3, 5} become {0, 5}. The max keeps the
    // longer end when one range lies inside another, as {2, 4} in {0, 9}.
    if (!joined.empty() && range.begin <= joined.back().end)
      joined.back().end = std::max(joined.back().end, range.end);
    else
      joined.push_back(range);
  }
  return joined;
}

RowRanges UnitedRanges(const RowRanges& a, const RowRanges& b) {
  RowRanges both;
  both.reserve(a.size() + b.size());
  // Merging needs both inputs sorted by their begin; the result may still overlap, which
  // JoinedRanges settles without sorting again.
  std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both),
             [](const RowRange& x, const RowRange& y) { return x.begin < y.begin; });
  return JoinedRanges(std::move(both));
}

RowRanges InvertedRanges(const RowRanges& ranges, std::size_t rowCount) {
  RowRanges inverted;
  // n ranges leave at most n + 1 gaps.
  inverted.reserve(ranges.size() + 1);
  std::size_t from = 0;
  for (const RowRange& range : ranges) {
    if (range.begin >= rowCount)
      break;
    if (range.begin > from)
      inverted.push_back({from, range.begin});
    // `from` is the first row not yet dealt with. For {2, 4} and {6, 8} of 10 rows the gaps are
    // {0, 2}, {4, 6} and, after the loop, {8, 10}.
    from = std::max(from, range.end);
  }
  if (from < rowCount)
    inverted.push_back({from, rowCount});
  return inverted;
}

RowScope RowScope::Only(RowRanges ranges) {
  RowScope scope;
  scope.everyRow_ = false;
  scope.ranges_ = JoinedRanges(std::move(ranges));
  return scope;
}

bool RowScope::Has(std::size_t row) const {
  if (everyRow_)
    return true;
  // The last range that begins at or before the row.
  const auto after =
      std::upper_bound(ranges_.begin(), ranges_.end(), row,
                       [](std::size_t r, const RowRange& range) { return r < range.begin; });
  // With {2, 5} and {8, 12}, row 6 finds {2, 5} and is out, since 6 is not below 5; row 1 has no
  // range before it.
  return after != ranges_.begin() && row < std::prev(after)->end;
}

std::size_t RowsIn(const RowRanges& ranges) {
  std::size_t count = 0;
  for (const RowRange& range : ranges)
    count += range.end - range.begin;
  return count;
}

std::size_t RowScope::CountIn(std::size_t rowCount) const {
  if (everyRow_)
    return rowCount;
  std::size_t count = 0;
  for (const RowRange& range : ranges_) {
    if (range.begin >= rowCount)
      break;
    // A range running past the list counts only up to it: {8, 12} of 10 rows adds 2.
    count += std::min(range.end, rowCount) - range.begin;
  }
  return count;
}

const RowScopeSource& EveryRowScope() {
  static const FixedRowScope every;
  return every;
}

RowsInScope::RowsInScope(FileList& rows, const RowScope& scope) : rows_(rows) {
  const std::size_t size = rows.size();
  if (scope.everyRow()) {
    if (size > 0)
      ranges_.push_back({0, size});
  } else {
    for (const RowRange& range : scope.ranges()) {
      if (range.begin >= size)
        break;
      // Cut to the list, yet not empty, as `begin` is below `size`. The iterator relies on this:
      // it leaves a range only when its index equals the range's end.
      ranges_.push_back({range.begin, std::min(range.end, size)});
    }
  }
  count_ = RowsIn(ranges_);
}

}  // namespace tamsor
