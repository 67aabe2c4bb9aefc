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
  // Each key is a row's path and title (a path without a '/' is its own title), its new
  // name the key read backwards, and its status one of the five, picked by the key.
  FileList rows;
  for (std::int32_t i = 0; i < 2000; ++i) {
    const std::string_view key = input.Next();
    if (key.empty() && rows.size() > 1 && input.Flag(3))
      break;
    const FileList::Row row = rows.Append(key, key.size(), i, false, {}, {});
    row.SetNewName(std::string(key.rbegin(), key.rend()));
    row.SetStatus(static_cast<RowStatus>(key.empty() ? 0 : static_cast<unsigned char>(key[0]) % 5));
    if (key.empty() && input.Next().empty())
      break;
  }
  std::vector<std::uint32_t> expected(rows.size());
  for (std::uint32_t i = 0; i < expected.size(); ++i)
    expected[i] = i;
  std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareBytes(ColumnText(rows[a], column), ColumnText(rows[b], column)) * direction < 0;
  });
  FileList sorted = rows;
  const std::vector<std::uint32_t> order = SortRows(sorted, column, direction);
  if (order.size() != rows.size() || sorted.size() != rows.size())
    std::abort();
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (order[i] != expected[i] || sorted[i].iconIndex() != rows[order[i]].iconIndex() ||
        sorted[i].path() != rows[order[i]].path() ||
        sorted[i].newName() != rows[order[i]].newName() ||
        sorted[i].status() != rows[order[i]].status()) {
      std::abort();
    }
  }
  return 0;
}
