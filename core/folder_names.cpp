#include "core/folder_names.h"

namespace tamsor {

FolderNames::Folder& FolderNames::Current(const platform::ItemIdentity& identity,
                                          const std::string& path) {
  Folder& folder = folders_[identity];
  if (folder.round == round_)
    return folder;
  folder.round = round_;
  const platform::ChangeTime changed = platform::FolderChangeTime(path, identity);
  if (changed.known() && changed == folder.changed)
    return folder;
  folder.names.Clear();
  folder.changed = changed;
  if (changed.known()) {
    platform::ReadFolderNames(path, identity,
                              [&folder](std::string_view name) { folder.names.Add(name); });
  }
  return folder;
}

bool FolderNames::Contains(const platform::ItemIdentity& identity, const std::string& path,
                           std::string_view name) {
  if (!identity.known())
    return false;
  const Folder& folder = Current(identity, path);
  return folder.names.Find(name) != NameTable::kNotFound;
}

}  // namespace tamsor
