#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/name_table.h"
#include "platform/item_identity.h"
#include "platform/path_list.h"

namespace tamsor {

// What a run that has just renamed in a folder knows of the names there: a name it
// renamed an item away from is free, a name it renamed one to is taken, the later
// rename deciding. Of any other name it knows nothing. Kept as it comes, in the order
// of the renames: the lookups are made from it once the run is over.
class KnownNames {
 public:
  void Freed(std::string_view name) { Add(name, true); }
  void Taken(std::string_view name) { Add(name, false); }
  // Room for `names` names of `bytes` bytes in all.
  void Reserve(std::size_t names, std::size_t bytes) {
    names_.reserve(names, bytes);
    free_.reserve(names);
  }

 private:
  friend class FolderNames;
  void Add(std::string_view name, bool free) {
    names_.push_back(name);
    free_.push_back(free);
  }

  platform::PathList names_;
  std::vector<bool> free_;
};

// The names in folders, read once and kept, so that checking a million new names
// against the disk costs a lookup each and not a system call each. Each round of
// checks looks at a folder's change time once and reads the folder again only when it
// has moved (something was added, removed or renamed there).
class FolderNames {
 public:
  FolderNames() = default;
  ~FolderNames() { Settle(); }
  FolderNames(const FolderNames&) = delete;
  FolderNames& operator=(const FolderNames&) = delete;

  // What was read or given for the last round is not used again without looking.
  void NewRound() { ++round_; }
  // Whether the folder `identity` at `path` holds an entry `name`. A folder that
  // cannot be read, or is not that folder any more, holds nothing.
  bool Contains(const platform::ItemIdentity& identity, const std::string& path,
                std::string_view name);
  // Looks at the folder for this round on another thread, while the caller does other
  // work first; the next lookup waits for it.
  void ReadAhead(const platform::ItemIdentity& identity, const std::string& path);
  // What a run that has just renamed in folders knows of their names, for the next
  // round: a lookup of a name it renamed is answered from it, of any other name by
  // reading the folder. Taken in on another thread; the round after looks at the
  // folders again.
  void Adopt(std::vector<std::pair<platform::ItemIdentity, KnownNames>> folders);
  void Forget() {
    Settle();
    folders_.clear();
  }
  // Waits for a look started by ReadAhead.
  void Settle() {
    if (reader_.joinable())
      reader_.join();
  }

 private:
  struct Folder {
    std::uint64_t round = 0;
    platform::ChangeTime changed;
    NameTable names;
    // False where a run handed over what it knew: `names` are only the names it
    // renamed, and those it left free are marked so.
    bool whole = true;
    std::vector<bool> free;
  };
  Folder& Current(const platform::ItemIdentity& identity, const std::string& path);
  static void Refresh(Folder& folder, const platform::ItemIdentity& identity,
                      const std::string& path);

  std::uint64_t round_ = 1;
  // Every lookup and look waits for the thread before it touches a folder's names; a
  // folder's round is set before the thread starts.
  std::unordered_map<platform::ItemIdentity, Folder, platform::ItemIdentityHash> folders_;
  std::thread reader_;
};

}  // namespace tamsor
