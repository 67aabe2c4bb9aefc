#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/name_table.h"
#include "platform/item_identity.h"
#include "platform/path_list.h"

namespace tamsor {

class OperationWorker;

// What adding a folder's contents takes from it. The defaults add what the folder holds
// itself, every entry, as adding a folder's contents always has.
struct WalkOptions {
  // How many levels down entries are added: 1, the folder's own entries; 2, also those
  // of its folders; 0 or less, any depth.
  int depth = 1;
  enum class Kinds { kBoth, kFilesOnly, kFoldersOnly };
  // A symbolic link counts as a file, whatever it points to.
  Kinds kinds = Kinds::kBoth;
  // Wildcard lists (NamePatterns): only entries whose name matches `include` are added
  // (empty: every entry), though a folder that does not match is still walked into.
  // An entry whose name matches `exclude` is neither added nor walked into.
  std::string include;
  std::string exclude;
  // Entries whose name begins with '.'; when false, they are neither added nor walked
  // into.
  bool hidden = true;

  friend bool operator==(const WalkOptions&, const WalkOptions&) = default;
};

// A list of wildcards separated by ';' ("*.jpg;*.jpeg", ".git;node_modules"), matched
// against a whole name as bytes: '*' stands for any run of bytes, '?' for one byte, and
// every other byte for itself, ASCII letters in either case ("*.jpg" matches
// "IMG_0001.JPG", as a file manager's filter and find's -iname do); bytes beyond ASCII
// must be equal. Spaces around an item are left out, so "*.jpg; *.png" is two items;
// empty items are ignored.
class NamePatterns {
 public:
  explicit NamePatterns(std::string_view list);
  bool empty() const { return patterns_.empty(); }
  bool Matches(std::string_view name) const;

 private:
  std::vector<std::string> patterns_;
};

// What a walk saw of the folders it read and of the paths it collected, so that adding
// the paths, and checking new names against those folders, need not read them again.
struct WalkSight {
  struct Folder {
    std::string path;  // ending in '/'
    platform::ItemIdentity identity;
    platform::ChangeTime changed;  // as the folder was opened, before it was read
    NameTable names;               // every entry, collected or not, when `namesKept`
    bool namesKept = false;
    // Its listing numbers entries as a look at them does (KnownLocalFileSystem): only
    // then does an entry's inode number say what a look would.
    bool numbersTrusted = false;
  };
  static constexpr std::uint32_t kNoFolder = UINT32_MAX;
  struct Item {
    std::uint64_t inode = 0;
    std::uint32_t folder = kNoFolder;  // the index of its folder; kNoFolder: not seen
    platform::EntryKind kind = platform::EntryKind::kUnknown;  // kUnknown: not seen
  };
  std::vector<Folder> folders;
  std::vector<Item> items;  // one for each path, in the same order
};

struct WalkResult {
  // Full paths as bytes, ready to be added as a drop (AddDroppedFiles): each folder's
  // entries in the byte order of their names, depth first, a folder's own row before
  // its contents.
  platform::PathList paths;
  // Folders that could not be read (their row, when wanted, is added all the same);
  // the folder given counts too.
  std::size_t unreadableFolders = 0;
  // The walk was stopped before its end: `paths` is what was found until then, the
  // first part of what the whole walk finds.
  bool stopped = false;
  // What the walk saw of them; never null.
  std::shared_ptr<WalkSight> sight = std::make_shared<WalkSight>();
};

// Walks the folder `folder` (a link given here is followed, as the user chose it) and
// collects the paths of what it holds, as `options` asks. Folders are read through
// descriptors opened from their parent, never through a link, so a link to a folder
// is added as an item (a file) but never entered and a loop of links cannot make the
// walk go round. `stopRequested` is asked before each folder and between batches of
// entries.
WalkResult WalkFolder(const std::string& folder, const WalkOptions& options,
                      const std::function<bool()>& stopRequested = {});
// The same, stopped by the operation's stop request.
WalkResult WalkFolder(const std::string& folder, const WalkOptions& options,
                      const OperationWorker& worker);

// Asked before each folder and between batches of entries with the number of paths
// found so far; true stops the walk. Called on the walk's thread.
using WalkStop = std::function<bool(std::size_t found)>;

// The paths to add for `paths` as given (the command line's, a folder chosen to add its
// contents): each folder replaced by the paths its walk finds, each other path (a file,
// a path naming nothing) kept. The unreadable folders of all the walks are counted
// together; once stopped, the paths not yet reached are left out.
// `keepNames`: the walk keeps every folder's names in its sight, for the checks of new
// names after the add; a caller that runs no such check saves the work.
WalkResult ExpandFolders(const std::vector<std::string>& paths, const WalkOptions& options,
                         const WalkStop& stop = {}, bool keepNames = true);

}  // namespace tamsor
