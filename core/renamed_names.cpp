/*
 * Gathers the names that renames freed and took, by folder, and gives them to FolderNames at the
 * end. While the room is being made aside, changes queue up; the first call that finds it finished
 * installs it and replays the queue.
 */
#include "core/renamed_names.h"

#include <utility>

namespace tamsor {

void RenamedNames::MakeRoomAside(const platform::ItemIdentity& folder, std::size_t names,
                                 std::size_t bytes) {
  roomFolder_ = folder;
  room_.Start({}, [names, bytes](KnownNames& known) { known.Reserve(names, bytes); });
}

bool RenamedNames::RoomMade(bool wait) {
  if (!room_.holds())
    return true;
  if (!wait && room_.IfFinished() == nullptr)
    return false;
  // The room replaces the folder's whole entry, so it has to go in before any queued change is
  // learnt.
  known_[roomFolder_] = room_.Take();
  for (const Unlearnt& change : unlearnt_)
    Learnt(change.folder, change.freed, change.taken);
  unlearnt_ = {};
  return true;
}

void RenamedNames::Learn(const platform::ItemIdentity& folder, std::string_view freed,
                         std::string_view taken) {
  if (RoomMade(false)) {
    Learnt(folder, freed, taken);
  } else {
    unlearnt_.push_back({folder, freed, taken});
  }
}

void RenamedNames::Learnt(const platform::ItemIdentity& folder, std::string_view freed,
                          std::string_view taken) {
  if (last_ == nullptr || !(lastFolder_ == folder)) {
    lastFolder_ = folder;
    // The pointer outlives later insertions: an unordered_map does not move its elements when it
    // grows.
    last_ = &known_[folder];
  }
  if (!freed.empty())
    last_->Freed(freed);
  last_->Taken(taken);
}

void RenamedNames::HandOver(FolderNames& names) {
  // Waits here if need be, or queued changes would be missing from the hand-over.
  RoomMade(true);
  std::vector<std::pair<platform::ItemIdentity, KnownNames>> folders;
  for (auto& [identity, known] : known_) {
    if (!unfollowed_.contains(identity) && !known.empty())
      folders.emplace_back(identity, std::move(known));
  }
  names.Adopt(std::move(folders));
}

}  // namespace tamsor
