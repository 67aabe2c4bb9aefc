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
  folder.whole = true;
  folder.free.clear();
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

void FolderNames::Adopt(std::vector<std::pair<platform::ItemIdentity, KnownNames>> folders) {
  Settle();
  // Shared, so that the thread's copy of the work is not a copy of every name.
  auto work = std::make_shared<std::vector<std::pair<Folder*, KnownNames>>>();
  for (auto& [identity, known] : folders) {
    Folder& folder = folders_[identity];
    folder.round = round_ + 1;
    // Unknown: the round after this one reads the folder again.
    folder.changed = {};
    work->emplace_back(&folder, std::move(known));
  }
  StartAside(reader_, [work] {
    for (const auto& [folder, known] : *work) {
      const platform::PathList& names = known.names_;
      folder->names.Clear();
      folder->names.Reserve(names.size(), names.byteCount());
      folder->free.clear();
      folder->free.reserve(names.size());
      folder->whole = false;
      for (std::size_t i = 0; i < names.size(); ++i) {
        const std::uint32_t index = folder->names.Add(names[i]);
        if (index == folder->free.size()) {
          folder->free.push_back(known.free_[i]);
        } else {
          folder->free[index] = known.free_[i];
        }
      }
    }
  });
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
  return folder.names.Find(name) != NameTable::kNotFound;
}

}  // namespace tamsor
