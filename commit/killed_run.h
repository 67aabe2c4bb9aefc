#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/apply_record.h"
#include "platform/item_identity.h"

namespace tamsor {

// What a run killed in the middle of an Apply may have left in a folder, and where its
// items are: the roll-back of Undo and the count of what it would take back share it.

// Where a step's item is now, for a step whose outcome the journal does not know (the
// run was killed around it): under its new name, or under a temporary name that the
// rename primitive gave it in the same folder; elsewhere nothing is to be done.
struct Found {
  std::string name;
  bool alsoUnderOldName = false;  // a killed link-then-unlink left both names
};

// The item of a step is under its new name, or under one of the killed run's
// `temporaries` in the folder; nothing when it never moved (or is gone).
std::optional<Found> FindKilledStep(int folderFd, const std::string& from, const std::string& to,
                                    const platform::ItemIdentity& item,
                                    const std::vector<std::string>& temporaries);

// The names that step `k` of the killed run claimed (its journal says a placeholder was
// about to be made under each, on a file system without the no-replace rename) and
// that do not hold its item now: a placeholder there, made since the run began and
// still empty, is removed.
void RemoveClaimedPlaceholders(int folderFd, const ApplyRecord& record, std::size_t k);

// The temporary names of a killed run, folder by folder: each folder is listed once,
// when the first step in it whose outcome the kill left unknown is looked at, and with
// `clear` the names that hold no listed item (the placeholders the run made for them)
// are removed then. A roll-back after a kill has a thousand or so such steps, most in
// one large folder, and a listing of it for each would cost seconds.
class KilledRunLeftovers {
 public:
  KilledRunLeftovers(const ApplyRecord& record, bool clear) : record_(record), clear_(clear) {}

  // The temporary names in the open folder `folderFd`, the folder `folder`.
  const std::vector<std::string>& In(const platform::ItemIdentity& folder, int folderFd);

 private:
  std::vector<std::string> Clear(int folderFd);
  const std::unordered_set<platform::ItemIdentity, platform::ItemIdentityHash>& Listed();

  const ApplyRecord& record_;
  bool clear_;
  std::unordered_set<platform::ItemIdentity, platform::ItemIdentityHash> listed_;
  std::unordered_map<platform::ItemIdentity, std::vector<std::string>, platform::ItemIdentityHash>
      temporaries_;
};

}  // namespace tamsor
