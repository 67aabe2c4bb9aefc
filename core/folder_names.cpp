#include "core/folder_names.h"

#include <memory>

#include "core/start_aside.h"

namespace tamsor {

FolderNames::Folder& FolderNames::Current(const platform::ItemIdentity& identity,
                                          const std::string& path) {
  Settle();
  Folder& folder = folders_[identity];
  if (folder.round == round_)
    return folder;
  folder.round = round_;
  Refresh(folder, identity, path);
  return folder;
}

void FolderNames::Refresh(Folder& folder, const platform::ItemIdentity& identity,
                          const std::string& path) {
  const platform::ChangeTime changed = platform::FolderChangeTime(path, identity);
  if (changed.known() && changed == folder.changed)
    return;
  folder.names.Clear();
  folder.changed = changed;
  if (changed.known()) {
    platform::ReadFolderNames(path, identity,
                              [&folder](std::string_view name) { folder.names.Add(name); });
  }
}

void FolderNames::ReadAhead(const platform::ItemIdentity& identity, const std::string& path) {
  if (!identity.known())
    return;
  Folder& folder = folders_[identity];
  if (folder.round == round_)
    return;  // looked at already, or given (Adopt), and perhaps still being taken in
  Settle();
  folder.round = round_;
  StartAside(reader_, [&folder, identity, path] { Refresh(folder, identity, path); });
}

void FolderNames::Adopt(
    std::vector<std::pair<platform::ItemIdentity, platform::PathList>> folders) {
  Settle();
  // Shared, so that the thread's copy of the work is not a copy of every name.
  auto work = std::make_shared<std::vector<std::pair<Folder*, platform::PathList>>>();
  for (auto& [identity, names] : folders) {
    Folder& folder = folders_[identity];
    folder.round = round_ + 1;
    // Unknown: the round after this one reads the folder again.
    folder.changed = {};
    work->emplace_back(&folder, std::move(names));
  }
  StartAside(reader_, [work] {
    for (const auto& [folder, names] : *work) {
      folder->names.Clear();
      for (std::size_t i = 0; i < names.size(); ++i)
        folder->names.Add(names[i]);
    }
  });
}

bool FolderNames::Contains(const platform::ItemIdentity& identity, const std::string& path,
                           std::string_view name) {
  if (!identity.known())
    return false;
  const Folder& folder = Current(identity, path);
  return folder.names.Find(name) != NameTable::kNotFound;
}

}  // namespace tamsor
