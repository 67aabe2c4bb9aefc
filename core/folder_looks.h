#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/name_table.h"
#include "platform/item_identity.h"

namespace tamsor {

// Looks at dropped paths folder by folder. A look at one path costs a system call, and
// a drop of a million paths from a few hundred folders need not make a million of
// them: a folder that does not exist holds none of its paths, and a folder from which
// many paths come is read once, its entries then answering for the paths in it.
// One thread at a time.
class FolderLooks {
 public:
  // What a dropped path names, and the folder that holds it.
  struct Looked {
    platform::ItemAt item;
    platform::ItemIdentity folder;
  };

  Looked Look(std::string_view path);

 private:
  struct Folder;

  platform::ItemAt ItemIn(Folder& folder, std::string_view path, std::string_view name);
  platform::ItemAt LookAtPath(std::string_view path);

  // A folder is read after this many looks into it, and only when it holds no more
  // than kEntriesPerLook entries for each: a few files dropped from a folder of a
  // million are looked at one by one.
  static constexpr std::size_t kLooksBeforeListing = 64;
  static constexpr std::size_t kEntriesPerLook = 16;
  static constexpr std::size_t kFoldersKept = 1024;
  static constexpr std::uint64_t kBytesPerEntry = 20;  // the least a file system counts

  struct Entry {
    std::uint64_t inode;
    platform::EntryKind kind;
  };
  // A folder's entries by name: the names in one block, not a heap block each, so
  // that reading a folder of a million entries, and letting it go, costs little more
  // than the kernel's reading of it.
  struct Listing {
    NameTable names;
    std::vector<Entry> entries;  // by the name's index
  };
  // Looked up by views of the dropped paths, without a copy of each.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>()(text);
    }
  };
  template <typename Value>
  using ByText = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;
  struct Folder {
    int missing = 0;  // the folder does not exist (ENOENT, ENOTDIR): nor does anything in it
    bool listed = false;
    bool worthListing = true;
    platform::ItemIdentity identity;  // not known when the folder cannot be found
    std::size_t looks = 0;
    std::uint64_t estimatedEntries = 0;
    Listing listing;
  };

  Folder& FolderOf(std::string_view path);

  // Reads the folder; false when it cannot be read, or when its listing does not name
  // items as a look does (some file systems give entries numbers of their own), and
  // the folder is then looked into path by path.
  bool List(Folder& folder, std::string_view path, std::string_view name);

  ByText<Folder> folders_;
  std::string path_;
  std::string lastPath_;
  Folder* last_ = nullptr;
};

}  // namespace tamsor
