#include "commit/killed_run.h"

#include <string_view>

#include "platform/files.h"
#include "platform/rename_noreplace.h"

namespace tamsor {
namespace {

// The names in the folder that the killed run's own process gave as temporary names.
std::vector<std::string> TemporaryNamesOf(int folderFd, long long processId) {
  const std::string prefix =
      std::string(platform::kTemporaryPrefix) + std::to_string(processId) + ".";
  std::vector<std::string> names;
  platform::ListFolderAt(folderFd, [&](std::string_view name, std::uint64_t, platform::EntryKind) {
    if (name.starts_with(prefix))
      names.emplace_back(name);
  });
  return names;
}

}  // namespace

std::optional<Found> FindKilledStep(int folderFd, const std::string& from, const std::string& to,
                                    const platform::ItemIdentity& item,
                                    const std::vector<std::string>& temporaries) {
  const platform::ItemAt atNew = platform::LookAt(folderFd, to);
  const platform::ItemAt atOld = platform::LookAt(folderFd, from);
  if (atNew.identity == item && atNew.identity.known())
    return Found{to, atOld.identity == item};
  if (atOld.identity == item)
    return std::nullopt;  // never moved
  for (const std::string& name : temporaries) {
    if (platform::LookAt(folderFd, name).identity == item)
      return Found{name, false};
  }
  return std::nullopt;
}

void RemoveClaimedPlaceholders(int folderFd, const ApplyRecord& record, std::size_t k) {
  const auto claims = record.claims.find(k);
  if (claims == record.claims.end())
    return;
  const platform::ItemIdentity& item = record.steps[k].item;
  for (const std::string& claimed : claims->second) {
    // Under a claimed name is the placeholder, or the item once renamed over it.
    if (!(platform::LookAt(folderFd, claimed).identity == item))
      platform::RemovePlaceholderAt(folderFd, claimed, record.begun);
  }
}

const std::vector<std::string>& KilledRunLeftovers::In(const platform::ItemIdentity& folder,
                                                       int folderFd) {
  const auto [at, added] = temporaries_.try_emplace(folder);
  if (added)
    at->second = Clear(folderFd);
  return at->second;
}

std::vector<std::string> KilledRunLeftovers::Clear(int folderFd) {
  std::vector<std::string> kept;
  // A folder of a hundred thousand entries takes a tenth of a second to list: where
  // no rename can have left a name of its own, nothing is looked for.
  if (platform::RenamesLeaveNoTemporaries(folderFd))
    return kept;
  for (std::string& name : TemporaryNamesOf(folderFd, record_.processId)) {
    if (!clear_ || Listed().contains(platform::LookAt(folderFd, name).identity)) {
      kept.push_back(std::move(name));
    } else {
      platform::RemovePlaceholderAt(folderFd, name, record_.begun);
    }
  }
  return kept;
}

// The items of the record, gathered the first time a temporary name is found: most
// roll-backs find none.
const std::unordered_set<platform::ItemIdentity, platform::ItemIdentityHash>&
KilledRunLeftovers::Listed() {
  if (listed_.empty()) {
    for (const RecordedStep& step : record_.steps)
      listed_.insert(step.item);
  }
  return listed_;
}

}  // namespace tamsor
