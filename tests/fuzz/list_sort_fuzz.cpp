// The list's sort against a plain stable sort by bytes: any keys, any column, either
// direction; equal keys keep their order and the returned order says where rows came from.
#include <algorithm>
#include <cstdlib>

#include "core/list_order.h"
#include "tests/fuzz/fuzz_input.h"

using namespace tamsor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const int column = (input.Flag(0) ? 1 : 0) + (input.Flag(1) ? 2 : 0);
  const int direction = input.Flag(2) ? -1 : +1;
  FileList rows;
  for (std::int32_t i = 0; i < 2000; ++i) {
    const std::string_view key = input.Next();
    if (key.empty() && rows.size() > 1 && input.Flag(3))
      break;
    const FileList::Row row = rows.emplace_back();
    row.iconIndex = i;
    row.title = row.SetNewName(row.SetStatus(row.path = std::string(key)));
    if (key.empty() && input.Next().empty())
      break;
  }
  FileList expected = rows;
  std::stable_sort(expected.begin(), expected.end(), [&](const FileEntry& a, const FileEntry& b) {
    return CompareBytes(ColumnText(a, column), ColumnText(b, column)) * direction < 0;
  });
  FileList sorted = rows;
  const std::vector<std::uint32_t> order = SortRows(sorted, column, direction);
  if (order.size() != rows.size() || sorted.size() != rows.size())
    std::abort();
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (sorted[i].iconIndex() != expected[i].iconIndex() ||
        sorted[i].iconIndex() != rows[order[i]].iconIndex) {
      std::abort();
    }
  }
  return 0;
}
