#include "core/folder_names.h"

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
  Settle();
  if (!identity.known())
    return;
  Folder& folder = folders_[identity];
  if (folder.round == round_)
    return;
  folder.round = round_;
  StartAside(reader_, [&folder, identity, path] { Refresh(folder, identity, path); });
}

bool FolderNames::Contains(const platform::ItemIdentity& identity, const std::string& path,
                           std::string_view name) {
  if (!identity.known())
    return false;
  const Folder& folder = Current(identity, path);
  return folder.names.Find(name) != NameTable::kNotFound;
}

}  // namespace tamsor
