/*
 * Answers from memory whether a folder holds a name, with one table kept per folder identity.
 * Contains goes through Current, which settles a look made aside and has Refresh compare change
 * times once per folder and round. ReadAhead runs the same Refresh on another thread with the
 * folder moved out of the map, and Settle puts it back. Adopt and TakeReading bring in names
 * gathered elsewhere, and set the round so that the next round trusts or checks them.
 */
#include "core/folder_names.h"

namespace tamsor {

FolderNames::Folder& FolderNames::Current(const platform::ItemIdentity& identity,
                                          const std::string& path) {
  Settle();
  if (last_ != nullptr && lastIdentity_ == identity && last_->round == round_)
    return *last_;
  Folder& folder = folders_[identity];
  last_ = &folder;
  lastIdentity_ = identity;
  if (folder.round == round_)
    return folder;
  folder.round = round_;
  Refresh(folder, identity, path);
  return folder;
}

void FolderNames::Refresh(Folder& folder, const platform::ItemIdentity& identity,
                          const std::string& path) {
  // Taken before the names are read: taken after, it could cover a change the reading missed.
  const platform::ChangeTime changed = platform::FolderChangeTime(path, identity);
  if (changed.known() && changed == folder.changed)
    return;
  folder.names.Clear();
  folder.whole = true;
  folder.free.clear();
  folder.changed = changed;
  if (changed.known()) {
    platform::ReadFolderNames(path, identity,
                              [&folder](std::string_view name) { folder.names.Add(name); });
  }
}

void KnownNames::Set(std::string_view name, bool free) {
  // A new name's index equals free_.size(), as both grow together; a repeated name gets its old
  // index, and the later mark overwrites the earlier.
  const std::uint32_t index = names_.Add(name);
  if (index == free_.size()) {
    free_.push_back(free);
  } else {
    free_[index] = free;
  }
}

void FolderNames::ReadAhead(const platform::ItemIdentity& identity, const std::string& path) {
  if (!identity.known())
    return;
  Folder& folder = folders_[identity];
  if (folder.round == round_)
    return;  // looked at already, or given (Adopt), and perhaps still being taken in
  Settle();
  // The entry left in the map keeps this round too, so a second ReadAhead of the folder returns
  // above.
  folder.round = round_;
  readingIdentity_ = identity;
  reading_.Start(std::move(folder),
                 [identity, path](Folder& looked) { Refresh(looked, identity, path); });
}

void FolderNames::Settle() {
  if (reading_.holds())
    folders_[readingIdentity_] = reading_.Take();
}

void FolderNames::Adopt(std::vector<std::pair<platform::ItemIdentity, KnownNames>> folders) {
  Settle();
  for (auto& [identity, known] : folders) {
    Folder& folder = folders_[identity];
    // Given in round 5 this is 6: after NewRound, Current uses the names without a look, and round
    // 7 refreshes them.
    folder.round = round_ + 1;
    // Unknown: the round after this one reads the folder again.
    folder.changed = {};
    folder.names = std::move(known.names_);
    folder.free = std::move(known.free_);
    folder.whole = false;
  }
}

void FolderNames::TakeReading(const platform::ItemIdentity& identity,
                              const platform::ChangeTime& changed, NameTable names) {
  if (!identity.known() || !changed.known())
    return;
  Settle();
  Folder& folder = folders_[identity];
  // Of no round yet: the next lookup compares the change time before trusting it.
  folder.round = 0;
  folder.changed = changed;
  folder.names = std::move(names);
  folder.whole = true;
  folder.free.clear();
}

bool FolderNames::Contains(const platform::ItemIdentity& identity, const std::string& path,
                           std::string_view name) {
  if (!identity.known())
    return false;
  Folder& folder = Current(identity, path);
  if (const std::uint32_t found = folder.names.Find(name); found != NameTable::kNotFound)
    return folder.whole || !folder.free[found];
  if (folder.whole)
    return false;
  // A name that the run which handed the folder over did not rename: only a reading
  // knows it.
  Refresh(folder, identity, path);
  // Refresh made the table whole, so other missing names cost no further reading this round.
  return folder.names.Find(name) != NameTable::kNotFound;
}

}  // namespace tamsor
