#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include "core/file_list.h"

namespace tamsor {

// Rows [begin, end) of the list.
struct RowRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const RowRange&, const RowRange&) = default;
};
// Ranges in list order, none empty, none overlapping or touching another: one range per
// run of consecutive rows, so that a million rows in a few runs are a few ranges.
using RowRanges = std::vector<RowRange>;

// How many rows `ranges` hold.
std::size_t RowsIn(const RowRanges& ranges);
// Any ranges as RowRanges: sorted, the empty ones left out, overlapping and touching
// ones joined.
RowRanges JoinedRanges(RowRanges ranges);
// The rows in either.
RowRanges UnitedRanges(const RowRanges& a, const RowRanges& b);
// The rows of [0, rowCount) that are in none of `ranges`.
RowRanges InvertedRanges(const RowRanges& ranges, std::size_t rowCount);

// The rows an operation works on: every row, or only some (the window's selection,
// while "선택한 항목만" is ticked). Every row is the default, and then the operations
// walk the list exactly as they always have.
class RowScope {
 public:
  RowScope() = default;  // every row
  // Only the rows of `ranges` (any ranges; none: no row at all).
  static RowScope Only(RowRanges ranges);

  bool everyRow() const { return everyRow_; }
  // The rows in scope; meaningful only when not every row is.
  const RowRanges& ranges() const { return ranges_; }
  bool Has(std::size_t row) const;
  // How many of the first `rowCount` rows are in scope.
  std::size_t CountIn(std::size_t rowCount) const;

 private:
  bool everyRow_ = true;
  RowRanges ranges_;
};

// What decides the scope. The operations read it as they start, as they read their
// other inputs, so that it is the selection of the moment the operation runs.
class RowScopeSource {
 public:
  virtual ~RowScopeSource() = default;
  virtual RowScope RowScopeNow() const = 0;
};

// A scope of plain values, for tests and for the benchmark.
class FixedRowScope : public RowScopeSource {
 public:
  RowScope scope;
  RowScope RowScopeNow() const override { return scope; }
};

// Every row: the scope where nothing else decides it.
const RowScopeSource& EveryRowScope();

// The rows of a list that are in a scope, in list order, as the operations walk them:
// `for (const FileList::Row row : workspace.ScopedRows())`. With every row in scope
// this is the walk over the whole list. The list must not gain or lose rows meanwhile.
class RowsInScope {
 public:
  RowsInScope(FileList& rows, const RowScope& scope);

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = FileList::Row;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = FileList::Row;
    iterator() = default;
    iterator(FileList* list, const RowRange* range, const RowRange* last)
        : list_(list), range_(range), last_(last), index_(range != last ? range->begin : 0) {}
    FileList::Row operator*() const { return (*list_)[index_]; }
    iterator& operator++() {
      if (++index_ == range_->end) {
        ++range_;
        index_ = range_ != last_ ? range_->begin : 0;
      }
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++*this;
      return was;
    }
    friend bool operator==(const iterator& a, const iterator& b) {
      return a.range_ == b.range_ && a.index_ == b.index_;
    }

   private:
    FileList* list_ = nullptr;
    const RowRange* range_ = nullptr;
    const RowRange* last_ = nullptr;
    std::size_t index_ = 0;
  };

  iterator begin() { return {&rows_, ranges_.data(), ranges_.data() + ranges_.size()}; }
  iterator end() {
    const RowRange* last = ranges_.data() + ranges_.size();
    return {&rows_, last, last};
  }
  // How many rows are in scope.
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  FileList& rows_;
  RowRanges ranges_;  // within the list
  std::size_t count_ = 0;
};

}  // namespace tamsor
