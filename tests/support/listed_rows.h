#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/file_list.h"

namespace tamsor::test {

// A row as a table of cases writes it: the status as the list shows it.
struct ListedRow {
  std::string title;
  std::string newName;
  std::string status;
  std::string path;
  std::int32_t iconIndex = 0;
};

// The status whose text the list shows as `text`.
inline RowStatus StatusOfText(std::string_view text) {
  for (const RowStatus status : {RowStatus::kNone, RowStatus::kReady, RowStatus::kSuccess,
                                 RowStatus::kFail, RowStatus::kSkip}) {
    if (StatusText(status) == text)
      return status;
  }
  throw std::invalid_argument("not a status text: " + std::string(text));
}

inline FileList::Row AppendListed(FileList& list, const ListedRow& row) {
  FileEntry entry;
  entry.title = row.title;
  entry.newName = row.newName;
  entry.status = StatusOfText(row.status);
  entry.path = row.path;
  entry.iconIndex = row.iconIndex;
  return list.Append(entry);
}

inline FileList ListOf(std::initializer_list<ListedRow> rows) {
  FileList list;
  for (const ListedRow& row : rows)
    AppendListed(list, row);
  return list;
}

}  // namespace tamsor::test
