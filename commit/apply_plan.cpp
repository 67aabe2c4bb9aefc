#include "commit/apply_plan.h"

#include <string_view>
#include <unordered_map>

namespace tamsor {
namespace {

constexpr std::size_t kNameMax = 255;

// A name in one folder. The folder is known by its identity where it was recorded,
// so that two paths to one folder meet and a renamed folder stays the same folder;
// by its path otherwise. Views into the rows: planning a million rows builds no string.
struct Place {
  platform::ItemIdentity folder;
  std::string_view folderPath;  // only where the identity is not known
  std::string_view name;
  friend bool operator==(const Place&, const Place&) = default;
};

struct PlaceHash {
  std::size_t operator()(const Place& place) const {
    std::size_t h = std::hash<std::string_view>()(place.name);
    h ^= place.folder.inode + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= place.folder.device + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    if (!place.folder.known())
      h ^= std::hash<std::string_view>()(place.folderPath) + (h << 6) + (h >> 2);
    return h;
  }
};

Place PlaceOf(const FileEntry& row, std::string_view name) {
  return {row.folder, row.folder.known() ? std::string_view() : FolderPart(row), name};
}

using PlaceMap = std::unordered_map<Place, std::uint32_t, PlaceHash>;

}  // namespace

std::string_view FolderPart(const FileEntry& row) {
  if (row.path.size() >= row.title.size() &&
      std::string_view(row.path).substr(row.path.size() - row.title.size()) == row.title) {
    return std::string_view(row.path).substr(0, row.path.size() - row.title.size());
  }
  const auto slash = row.path.rfind('/');
  return slash == std::string::npos ? std::string_view()
                                    : std::string_view(row.path).substr(0, slash + 1);
}

RowProblem NameProblem(const std::string& newName) {
  if (newName.empty())
    return RowProblem::kEmptyName;
  const auto slash = newName.rfind('/');
  const std::string_view last = slash == std::string::npos
                                    ? std::string_view(newName)
                                    : std::string_view(newName).substr(slash + 1);
  if (last == "." || last == ".." || last.empty())
    return last.empty() ? RowProblem::kEmptyName : RowProblem::kDotName;
  if (last.size() > kNameMax)
    return RowProblem::kNameTooLong;
  return RowProblem::kNone;
}

ApplyPlan PlanRenames(const FileList& rows) {
  ApplyPlan plan;
  const auto count = static_cast<std::uint32_t>(rows.size());
  plan.waitsFor.assign(count, ApplyPlan::kNoRow);

  // The rows that will be tried, with the first claim on each item and each target.
  // An item is its name in its folder: the same path twice is one item, while two
  // hard links of one file are two names that can each be renamed.
  std::vector<bool> tried(count, false);
  PlaceMap oldNameOwner(rows.size());
  PlaceMap targetOwner(rows.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    const FileEntry& row = rows[i];
    if (row.title == row.newName)
      continue;
    if (const RowProblem problem = NameProblem(row.newName); problem != RowProblem::kNone) {
      plan.refusals.push_back({i, problem, ApplyPlan::kNoRow});
      continue;
    }
    const auto item = oldNameOwner.try_emplace(PlaceOf(row, row.title), i);
    if (!item.second) {
      plan.refusals.push_back({i, RowProblem::kSameItemAsEarlierRow, item.first->second});
      continue;
    }
    const auto target = targetOwner.try_emplace(PlaceOf(row, row.newName), i);
    if (!target.second) {
      plan.refusals.push_back({i, RowProblem::kTakenByEarlierRow, target.first->second});
      continue;
    }
    tried[i] = true;
  }

  // Which tried row's old name each tried row's new name is. Old names are unique
  // among the tried rows, and so are new names, so each row waits for at most one
  // other and is waited for by at most one: chains and cycles only.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!tried[i])
      continue;
    const auto holder = oldNameOwner.find(PlaceOf(rows[i], rows[i].newName));
    if (holder != oldNameOwner.end() && holder->second != i && tried[holder->second])
      plan.waitsFor[i] = holder->second;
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

}  // namespace tamsor
