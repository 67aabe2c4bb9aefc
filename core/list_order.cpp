#include "core/list_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/large_memory.h"

namespace tamsor {

int CompareBytes(std::string_view a, std::string_view b) {
  // memcmp compares as unsigned char, which is what the order asks for.
  const int r = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (r != 0)
    return r < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::string_view ColumnText(FileList::ConstRow row, int column) {
  switch (column) {
    case 1:
      return row.newName();
    case 2:
      return row.statusText();
    case 3:
      return row.path();
    default:
      return row.title();
  }
}

void SortState::Click(int clicked) {
  direction = clicked == column ? -direction : +1;
  column = clicked;
}

int SortState::HeaderImage(int shown) const {
  if (shown != column)
    return -1;
  return direction > 0 ? kSortArrowUp : kSortArrowDown;
}

namespace {

// What the sort compares: sixteen bytes of the key as two big-endian numbers (zero past
// the end), which decide most comparisons without reading the text, and the text for
// the rest. The bytes are taken after the part that every key of the column shares
// (rows dropped from one folder share their path up to the name), so that they are the
// bytes that tell keys apart. Sixteen, since eight are often not enough: camera names
// share "IMG_0" and a few digits, paths their month's folder; the texts lie all over
// the heap, and each look into them costs a miss of the caches.
struct SortKey {
  std::uint64_t head;
  std::uint64_t next;
  const char* data;
  std::size_t size;
  std::uint32_t row;
};

constexpr std::size_t kHeadBytes = sizeof(std::uint64_t);

std::uint64_t Head(std::string_view text, std::size_t from) {
  unsigned char bytes[kHeadBytes] = {};
  if (from < text.size())
    std::memcpy(bytes, text.data() + from, std::min(kHeadBytes, text.size() - from));
  std::uint64_t head = 0;
  for (const unsigned char byte : bytes)
    head = (head << 8) | byte;
  return head;
}

// The order of CompareBytes for keys that agree on their first `from` bytes. Equal
// heads mean equal bytes as far as the shorter key goes up to `from` + 16 (a real zero
// byte and the end of the text are told apart by the sizes).
struct KeyLess {
  std::size_t from;
  bool operator()(const SortKey& a, const SortKey& b) const {
    if (a.head != b.head)
      return a.head < b.head;
    if (a.next != b.next)
      return a.next < b.next;
    const std::size_t shorter = std::min(a.size, b.size);
    const std::size_t checked = from + 2 * kHeadBytes;
    if (shorter > checked) {
      const int r = std::memcmp(a.data + checked, b.data + checked, shorter - checked);
      if (r != 0)
        return r < 0;
    }
    return a.size < b.size;
  }
};

}  // namespace

std::vector<std::uint32_t> SortRows(FileList& rows, int column, int direction) {
  const FileList& shown = rows;
  // The length of the start that all keys share.
  const std::string_view first = shown.empty() ? std::string_view() : ColumnText(shown[0], column);
  std::size_t shared = first.size();
  for (std::size_t i = 1; i < shown.size() && shared > 0; ++i) {
    const std::string_view text = ColumnText(shown[i], column);
    const std::size_t limit = std::min(shared, text.size());
    shared = static_cast<std::size_t>(
        std::mismatch(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(limit),
                      text.begin())
            .first -
        first.begin());
  }

  // Sort small keys, not rows: the columns are then put in order once, at the end.
  platform::LargeVector<SortKey> keys;
  keys.reserve(shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::string_view text = ColumnText(shown[i], column);
    keys.push_back({Head(text, shared), Head(text, shared + kHeadBytes), text.data(), text.size(),
                    static_cast<std::uint32_t>(i)});
  }
  const KeyLess less{shared};
  if (direction < 0) {
    std::stable_sort(keys.begin(), keys.end(),
                     [&less](const SortKey& a, const SortKey& b) { return less(b, a); });
  } else {
    std::stable_sort(keys.begin(), keys.end(), less);
  }

  std::vector<std::uint32_t> order(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    order[i] = keys[i].row;
  platform::LargeVector<SortKey>().swap(keys);  // given back before the columns move
  rows.Reorder(order);
  return order;
}

bool MoveRowUp(FileList& rows, std::size_t index) {
  if (index == 0 || index >= rows.size())
    return false;
  rows.Swap(index - 1, index);
  return true;
}

bool MoveRowDown(FileList& rows, std::size_t index) {
  if (index + 1 >= rows.size())
    return false;
  rows.Swap(index, index + 1);
  return true;
}

void DeleteRows(FileList& rows, const std::vector<std::size_t>& indices) {
  std::vector<bool> keep(rows.size(), true);
  for (const std::size_t index : indices) {
    if (index < rows.size())
      keep[index] = false;
  }
  rows.KeepRows(keep);
}

}  // namespace tamsor
