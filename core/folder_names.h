#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/aside.h"
#include "core/name_table.h"
#include "platform/item_identity.h"

namespace tamsor {

// What a run that has just renamed in a folder knows of the names there: a name it
// renamed an item away from is free, a name it renamed one to is taken, the later
// rename deciding. Of any other name it knows nothing. Filled as the run goes, between
// its renames, so that the check after it finds the table made.
class KnownNames {
 public:
  void Freed(std::string_view name) { Set(name, true); }
  void Taken(std::string_view name) { Set(name, false); }
  bool empty() const { return names_.size() == 0; }
  // Room for `names` names of `bytes` bytes in all.
  void Reserve(std::size_t names, std::size_t bytes) {
    names_.Reserve(names, bytes);
    free_.reserve(names);
  }

 private:
  friend class FolderNames;
  void Set(std::string_view name, bool free);

  NameTable names_;
  std::vector<bool> free_;  // by the name's index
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
  // Whether a folder was looked at this round: only then is a Prefetch worth its cost.
  bool LookedAtAny() const { return last_ != nullptr && last_->round == round_; }
  // Called some lookups ahead of Contains, for a folder looked at already this round.
  void Prefetch(const platform::ItemIdentity& identity, std::string_view name) const {
    if (LookedAtAny() && lastIdentity_ == identity && !reading_.holds())
      last_->names.Prefetch(name);
  }
  // Looks at the folder for this round on another thread, while the caller does other
  // work first; the next lookup waits for it.
  void ReadAhead(const platform::ItemIdentity& identity, const std::string& path);
  // What a run that has just renamed in folders knows of their names, for the next
  // round: a lookup of a name it renamed is answered from it, of any other name by
  // reading the folder. The round after looks at the folders again.
  void Adopt(std::vector<std::pair<platform::ItemIdentity, KnownNames>> folders);
  // A whole reading of the folder `identity` made elsewhere (a walk that collected its
  // entries), as of its change time `changed`: the next round uses it as long as the
  // folder has not changed since, and reads the folder itself otherwise.
  void TakeReading(const platform::ItemIdentity& identity, const platform::ChangeTime& changed,
                   NameTable names);
  void Forget() {
    Settle();
    last_ = nullptr;
    folders_.clear();
  }
  // Waits for a look started by ReadAhead, and puts what it found in its place.
  void Settle();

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
  // Every lookup and look settles the look aside before it touches a folder's names;
  // a folder's round is set before the look starts.
  std::unordered_map<platform::ItemIdentity, Folder, platform::ItemIdentityHash> folders_;
  // The folder of the last lookup: rows mostly come folder by folder.
  Folder* last_ = nullptr;
  platform::ItemIdentity lastIdentity_;
  // The folder being looked at aside, out of `folders_` until it is settled.
  Aside<Folder> reading_;
  platform::ItemIdentity readingIdentity_;
};

}  // namespace tamsor
