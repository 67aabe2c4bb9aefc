#include "commit/apply_plan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>
#include <utility>

#include "core/name_table.h"

namespace tamsor {
namespace {

constexpr std::size_t kNameMax = 255;

// The folders of rows whose folder has no identity (it could not be found when the
// row was added), told apart by their paths: each distinct path gets a number, so that
// confirming a shared place compares two numbers rather than two paths lying far apart
// in memory.
class PathFolders {
 public:
  explicit PathFolders(std::size_t rows) : numberOf_(rows) {}

  // Numbers row `index`'s folder, at `path`: the same path, the same number.
  std::uint32_t Add(std::uint32_t index, std::string_view path) {
    // A list holds a few folders, each many times over: the last paths met are tried
    // first, found by their length and last bytes, before the table hashes the path.
    std::uint64_t tail = 0;
    const std::size_t tailLength = std::min<std::size_t>(path.size(), sizeof tail);
    std::memcpy(&tail, path.data() + path.size() - tailLength, tailLength);
    Recent& recent = recent_[platform::MixBits(tail ^ path.size()) % recent_.size()];
    if (recent.path.data() == nullptr || recent.path != path)
      recent = {path, paths_.Add(path)};
    return numberOf_[index] = recent.number;
  }
  std::uint32_t NumberOf(std::uint32_t index) const { return numberOf_[index]; }

 private:
  struct Recent {
    std::string_view path;  // a view of a row's path, which stays put while the plan is made
    std::uint32_t number = 0;
  };
  NameTable paths_;
  platform::LargeVector<std::uint32_t> numberOf_;
  std::array<Recent, 64> recent_{};
};

// A name in one folder, as a 64-bit key. The folder is known by its identity where it
// was recorded, so that two paths to one folder meet and a renamed folder stays the
// same folder; by its path otherwise. Equal keys are confirmed by the bytes.
template <typename Row>
std::uint64_t FolderKey(const Row& row, std::uint32_t index, PathFolders& pathFolders) {
  if (row.folder().known())
    return platform::ItemIdentityHash()(row.folder());
  return platform::MixBits(pathFolders.Add(index, row.folderPath()) ^ 0x5555555555555555ULL);
}

std::uint64_t PlaceKey(std::uint64_t folderKey, std::string_view name) {
  return platform::MixBits(folderKey ^ std::hash<std::string_view>()(name));
}

// One old name (a source) or new name (a target) of a row that wants a new name.
struct Entry {
  std::uint64_t key;
  std::uint32_t row;
  std::uint32_t isTarget;
};

template <typename Rows>
std::string_view NameOf(const Rows& rows, const Entry& entry) {
  const auto row = rows[entry.row];
  return entry.isTarget ? row.newName() : row.title();
}

template <typename Rows>
bool SameFolder(const Rows& rows, const PathFolders& pathFolders, std::uint32_t a,
                std::uint32_t b) {
  const platform::ItemIdentity& folderA = rows[a].folder();
  const platform::ItemIdentity& folderB = rows[b].folder();
  if (folderA.known() || folderB.known())
    return folderA == folderB;
  return pathFolders.NumberOf(a) == pathFolders.NumberOf(b);
}

template <typename Rows>
bool SamePlace(const Rows& rows, const PathFolders& pathFolders, const Entry& a, const Entry& b) {
  return a.key == b.key && SameFolder(rows, pathFolders, a.row, b.row) &&
         NameOf(rows, a) == NameOf(rows, b);
}

// Entries are grouped by the top bits of their keys: equal keys fall in one run, and
// among a million entries different keys share these bits only now and then.
constexpr int kGroupShift = 31;

std::uint64_t GroupOf(const Entry& entry) {
  return entry.key >> kGroupShift;
}

// Sorts by the key's top 33 bits and keeps the order of entries with equal bits: a
// radix sort, which at a million rows costs a few passes over the array instead of a
// comparison per pair. Digits of 11 bits keep each pass's counters in the first-level
// cache and its writes in a few thousand streams the caches can hold.
void SortByGroup(platform::LargeVector<Entry>& entries) {
  constexpr int kDigitBits = 11;
  constexpr std::uint64_t kDigitMask = (1U << kDigitBits) - 1;
  platform::LargeVector<Entry> scratch(entries.size());
  std::array<std::uint32_t, std::size_t{1} << kDigitBits> counts{};
  for (int shift = kGroupShift; shift < 64; shift += kDigitBits) {
    counts.fill(0);
    for (const Entry& e : entries)
      ++counts[(e.key >> shift) & kDigitMask];
    std::uint32_t total = 0;
    for (std::uint32_t& count : counts)
      total += std::exchange(count, total);
    for (const Entry& e : entries)
      scratch[counts[(e.key >> shift) & kDigitMask]++] = e;
    entries.swap(scratch);
  }
}

// The entries whose key another entry may share, in list order: only they can name a
// place that more than one entry names, and in most plans they are few (a key of its
// own is a name of its own). Two bitmaps over the keys' top bits find them in two
// passes that stay in the caches, instead of sorting every key.
platform::LargeVector<Entry> SharedKeys(const platform::LargeVector<std::uint32_t>& keyedRows,
                                        const platform::LargeVector<std::uint64_t>& keys) {
  platform::LargeVector<Entry> entries;
  if (keys.empty())
    return entries;
  // Sixteen bits for each key or more, so that few keys of their own meet by chance.
  const int bits = std::clamp(static_cast<int>(std::bit_width(keys.size())) + 4, 12, 28);
  const auto slotOf = [bits](std::uint64_t key) { return key >> (64 - bits); };
  // In huge pages: at a million rows each bitmap is 4 MiB, a thousand small pages to
  // fault in, and a key of its own touches only `seen`.
  platform::LargeVector<std::uint64_t> seen(std::size_t{1} << (bits - 6));
  platform::LargeVector<std::uint64_t> again(seen.size());
  for (const std::uint64_t key : keys) {
    const std::uint64_t slot = slotOf(key);
    const std::uint64_t bit = std::uint64_t{1} << (slot & 63);
    std::uint64_t& word = seen[slot >> 6];
    if ((word & bit) != 0)
      again[slot >> 6] |= bit;
    word |= bit;
  }
  // Room for every key at once, as for the keys: a plan where most rows want one name
  // has about as many entries, and pages never touched cost nothing.
  entries.reserve(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::uint64_t slot = slotOf(keys[k]);
    if ((again[slot >> 6] >> (slot & 63)) & 1)
      entries.push_back({keys[k], keyedRows[k / 2], static_cast<std::uint32_t>(k % 2)});
  }
  return entries;
}

// A run of entries that name one place, in list order: entries [begin, end).
struct Place {
  std::size_t begin;
  std::size_t end;
};

// The places that more than one entry names, each confirmed by its bytes once (the
// three decisions below then only walk them). Entries of one group almost always name
// one place; where they do not, they are regrouped so that each place is a run,
// keeping list order within it.
template <typename Rows>
std::vector<Place> SharedPlaces(const Rows& rows, const PathFolders& pathFolders,
                                platform::LargeVector<Entry>& entries) {
  std::vector<Place> places;
  std::vector<Entry> regrouped;
  std::vector<bool> taken;
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i + 1;
    while (end < entries.size() && GroupOf(entries[end]) == GroupOf(entries[i]))
      ++end;
    if (end - i == 1) {
      i = end;
      continue;  // a place that only one entry names: nothing to decide
    }
    std::size_t same = i + 1;
    for (; same < end; ++same) {
      // The names of a large place lie all over the list: fetched a few entries ahead.
      if (same + 4 < end)
        __builtin_prefetch(NameOf(rows, entries[same + 4]).data());
      if (!SamePlace(rows, pathFolders, entries[i], entries[same]))
        break;
    }
    if (same == end) {
      places.push_back({i, end});
      i = end;
      continue;
    }
    // Rare: one group holds different places.
    regrouped.clear();
    taken.assign(end - i, false);
    for (std::size_t first = i; first < end; ++first) {
      if (taken[first - i])
        continue;
      const std::size_t begin = i + regrouped.size();
      for (std::size_t k = first; k < end; ++k) {
        if (!taken[k - i] && SamePlace(rows, pathFolders, entries[first], entries[k])) {
          taken[k - i] = true;
          regrouped.push_back(entries[k]);
        }
      }
      if (i + regrouped.size() - begin > 1)
        places.push_back({begin, i + regrouped.size()});
    }
    std::copy(regrouped.begin(), regrouped.end(), entries.begin() + static_cast<std::ptrdiff_t>(i));
    i = end;
  }
  return places;
}

// Calls `group` with the entries of each place that more than one entry names.
template <typename Group>
void ForEachPlace(const platform::LargeVector<Entry>& entries, const std::vector<Place>& places,
                  Group group) {
  for (const Place& place : places)
    group(std::span<const Entry>(entries.data() + place.begin, place.end - place.begin));
}

// Whether the caller has given the plan up: only a plan of what a preview would make of
// the rows is ever given up, and its caller then throws it away.
bool GivenUp(const FileList& /*rows*/) {
  return false;
}
bool GivenUp(const TentativeRows& rows) {
  return rows.stop().Given();
}

}  // namespace

RowProblem NameProblem(std::string_view newName) {
  if (newName.empty())
    return RowProblem::kEmptyName;
  const auto slash = newName.rfind('/');
  const std::string_view last = slash == std::string::npos ? newName : newName.substr(slash + 1);
  if (last == "." || last == ".." || last.empty())
    return last.empty() ? RowProblem::kEmptyName : RowProblem::kDotName;
  if (last.size() > kNameMax)
    return RowProblem::kNameTooLong;
  return RowProblem::kNone;
}

namespace {

template <typename Rows>
ApplyPlan PlanRows(const Rows& rows, const RowScope& scope) {
  ApplyPlan plan;
  const auto count = static_cast<std::uint32_t>(rows.size());
  plan.waitsFor.assign(count, ApplyPlan::kNoRow);

  // Each row that wants a new name it can have gives its old name and its new name, a
  // key each. Room for every row is taken at once: growing in steps would copy the keys
  // and fault in fresh pages for each step, and pages that stay untouched cost nothing.
  std::vector<bool> tried(count, false);
  platform::LargeVector<std::uint32_t> keyedRows;
  platform::LargeVector<std::uint64_t> keys;  // the old name's, then the new name's
  keyedRows.reserve(count);
  keys.reserve(std::size_t{2} * count);
  PathFolders pathFolders(count);
  plan.refusals.reserve(count);
  plan.steps.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i % kRowsBetweenStopLooks == 0 && GivenUp(rows))
      return plan;
    const auto row = rows[i];
    if (!row.hasNewName() || !scope.Has(i))
      continue;
    if (const RowProblem problem = NameProblem(row.newName()); problem != RowProblem::kNone) {
      plan.refusals.push_back({i, problem, ApplyPlan::kNoRow});
      continue;
    }
    tried[i] = true;
    const std::uint64_t folder = FolderKey(row, i, pathFolders);
    keyedRows.push_back(i);
    keys.push_back(PlaceKey(folder, row.title()));
    keys.push_back(PlaceKey(folder, row.newName()));
  }
  platform::LargeVector<Entry> entries = SharedKeys(keyedRows, keys);
  SortByGroup(entries);
  const std::vector<Place> places = SharedPlaces(rows, pathFolders, entries);

  // An item is its name in its folder: the same path twice is one item, while two hard
  // links of one file are two names that can each be renamed. Of rows that name one
  // item, the first in list order goes ahead (entries of a place are in list order).
  ForEachPlace(entries, places, [&](std::span<const Entry> place) {
    const Entry* first = nullptr;
    for (const Entry& entry : place) {
      const Entry* e = &entry;
      if (e->isTarget)
        continue;
      if (first == nullptr) {
        first = e;
      } else if (tried[e->row]) {
        tried[e->row] = false;
        plan.refusals.push_back({e->row, RowProblem::kSameItemAsEarlierRow, first->row});
      }
    }
  });
  // Of the rows left that want one new name in one folder, the first goes ahead.
  ForEachPlace(entries, places, [&](std::span<const Entry> place) {
    const Entry* first = nullptr;
    for (const Entry& entry : place) {
      const Entry* e = &entry;
      if (!e->isTarget || !tried[e->row])
        continue;
      if (first == nullptr) {
        first = e;
      } else {
        tried[e->row] = false;
        plan.refusals.push_back({e->row, RowProblem::kTakenByEarlierRow, first->row});
      }
    }
  });
  // A row whose new name is the old name of another row that is tried goes after it.
  // Old names are unique among the tried rows, and so are new names, so each row
  // waits for at most one other and is waited for by at most one: chains and cycles.
  ForEachPlace(entries, places, [&](std::span<const Entry> place) {
    const Entry* source = nullptr;
    const Entry* target = nullptr;
    for (const Entry& e : place) {
      if (tried[e.row])
        (e.isTarget ? target : source) = &e;
    }
    if (source != nullptr && target != nullptr && source->row != target->row)
      plan.waitsFor[target->row] = source->row;
  });
  // In list order. A row is refused once at most, so each finds its place by its row:
  // a million refusals cost two passes, not a sort.
  if (!plan.refusals.empty()) {
    platform::LargeVector<std::uint32_t> refusalOf(count, ApplyPlan::kNoRow);
    for (std::uint32_t k = 0; k < plan.refusals.size(); ++k)
      refusalOf[plan.refusals[k].row] = k;
    platform::LargeVector<Refusal> inOrder;
    inOrder.reserve(plan.refusals.size());
    for (const std::uint32_t k : refusalOf) {
      if (k != ApplyPlan::kNoRow)
        inOrder.push_back(plan.refusals[k]);
    }
    plan.refusals = std::move(inOrder);
  }

  // In list order, each row after the chain of rows it waits for, last of them first.
  std::vector<bool> placed(count, false);
  std::vector<std::uint32_t> chain;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!tried[i] || placed[i])
      continue;
    chain.assign(1, i);
    placed[i] = true;
    bool cycle = false;
    for (std::uint32_t next = plan.waitsFor[i]; next != ApplyPlan::kNoRow;
         next = plan.waitsFor[next]) {
      if (next == i) {
        cycle = true;
        break;
      }
      if (placed[next])
        break;  // already planned before this chain
      placed[next] = true;
      chain.push_back(next);
    }
    if (cycle)
      plan.steps.push_back({i, RenameStep::Kind::kToTemporary});
    for (std::size_t k = chain.size(); k-- > 1;)
      plan.steps.push_back({chain[k], RenameStep::Kind::kDirect});
    plan.steps.push_back({i, cycle ? RenameStep::Kind::kFromTemporary : RenameStep::Kind::kDirect});
  }
  return plan;
}

}  // namespace

ApplyPlan PlanRenames(const FileList& rows, const RowScope& scope) {
  return PlanRows(rows, scope);
}

ApplyPlan PlanRenames(const TentativeRows& rows) {
  return PlanRows(rows, RowScope());
}

}  // namespace tamsor
