#include "core/add_dropped_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "core/name_table.h"
#include "core/split_path.h"
#include "core/workspace.h"
#include "platform/item_identity.h"

namespace tamsor {
namespace {

// The longest path the system takes (PATH_MAX counts the terminating zero); a longer
// one names no file. Such a path is left out here rather than in the drop's URL
// reader, so that paths from the command line, which also arrive here, are treated
// the same.
constexpr std::size_t kLongestPath = PATH_MAX - 1;

// Looks at dropped paths folder by folder. A look at one path costs a system call, and
// a drop of a million paths from a few hundred folders need not make a million of
// them: a folder that does not exist holds none of its paths, and a folder from which
// many paths come is read once, its entries then answering for the paths in it.
class FolderLooks {
 public:
  // What a dropped path names, and the folder that holds it.
  struct Looked {
    platform::ItemAt item;
    platform::ItemIdentity folder;
  };

  Looked Look(std::string_view path) {
    const std::string_view name = path.substr(path.size() - TitleLength(path));
    Folder& folder = FolderOf(path.substr(0, path.size() - name.size()));
    return {ItemIn(folder, path, name), folder.identity};
  }

 private:
  struct Folder;

  platform::ItemAt ItemIn(Folder& folder, std::string_view path, std::string_view name) {
    // "." and ".." are not entries of the listing, and a path ending in '/' has no name.
    if (name.empty() || name == "." || name == "..")
      return LookAtPath(path);
    if (folder.missing != 0)
      return {{}, false, folder.missing};
    if (!folder.listed) {
      ++folder.looks;
      if (!folder.worthListing || folder.looks < kLooksBeforeListing ||
          folder.looks * kEntriesPerLook < folder.estimatedEntries || !List(folder, path, name)) {
        return LookAtPath(path);
      }
    }
    const std::uint32_t at = folder.listing.names.Find(name);
    if (at == NameTable::kNotFound)
      return {{}, false, ENOENT};
    const Entry& entry = folder.listing.entries[at];
    const platform::ItemIdentity identity{folder.identity.device, entry.inode};
    switch (entry.kind) {
      case platform::EntryKind::kFolder:
        return {identity, true, 0, false};
      case platform::EntryKind::kLink:
        return {identity, false, 0, true};
      case platform::EntryKind::kOther:
        return {identity, false, 0, false};
      case platform::EntryKind::kUnknown:
        break;
    }
    return LookAtPath(path);
  }

  platform::ItemAt LookAtPath(std::string_view path) {
    path_.assign(path);  // the system wants it ending in a zero byte
    return platform::LookAt(path_);
  }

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

  Folder& FolderOf(std::string_view path) {
    if (last_ != nullptr && lastPath_ == path)
      return *last_;
    auto known = folders_.find(path);
    if (known == folders_.end()) {
      if (folders_.size() >= kFoldersKept)
        folders_.clear();
      known = folders_.emplace(std::string(path), Folder{}).first;
      Folder& folder = known->second;
      const platform::OpenFolder open(known->first);
      if (!open.isOpen()) {
        if (open.error() == ENOENT || open.error() == ENOTDIR)
          folder.missing = open.error();
        else
          folder.identity = platform::FolderIdentityOf(known->first);
        folder.worthListing = false;
      } else {
        folder.identity = open.identity();
        folder.estimatedEntries = open.sizeInBytes() / kBytesPerEntry;
        folder.worthListing = platform::KnownLocalFileSystem(open.fd());
      }
    }
    lastPath_ = path;
    last_ = &known->second;
    return known->second;
  }

  // Reads the folder; false when it cannot be read, or when its listing does not name
  // items as a look does (some file systems give entries numbers of their own), and
  // the folder is then looked into path by path.
  bool List(Folder& folder, std::string_view path, std::string_view name) {
    folder.worthListing = false;
    const platform::OpenFolder open(std::string(path.substr(0, path.size() - name.size())));
    if (!open.isOpen() || !(open.identity() == folder.identity))
      return false;
    Listing listing;
    if (!platform::ListFolderAt(
            open.fd(),
            [&listing](std::string_view entryName, std::uint64_t inode, platform::EntryKind kind) {
              if (listing.names.Add(entryName) == listing.entries.size())
                listing.entries.push_back(Entry{inode, kind});
            })) {
      return false;
    }
    const platform::ItemAt looked = LookAtPath(path);
    const std::uint32_t at = listing.names.Find(name);
    const bool agrees = looked.identity.known()
                            ? at != NameTable::kNotFound &&
                                  listing.entries[at].inode == looked.identity.inode &&
                                  looked.identity.device == folder.identity.device
                            : at == NameTable::kNotFound;
    if (!agrees)
      return false;
    folder.listing = std::move(listing);
    folder.listed = true;
    return true;
  }

  ByText<Folder> folders_;
  std::string path_;
  std::string lastPath_;
  Folder* last_ = nullptr;
};

// Whatever happens inside the loop, the rows added so far reach the view.
class RowBatch {
 public:
  explicit RowBatch(WindowHost& host) : host_(host) { host_.BeginRowBatch(); }
  ~RowBatch() { host_.EndRowBatch(); }
  RowBatch(const RowBatch&) = delete;
  RowBatch& operator=(const RowBatch&) = delete;

 private:
  WindowHost& host_;
};

// Looks at the dropped paths on another thread, ahead of the loop that adds them: a
// look is a system call, and the rest of adding a row is work of about the same size,
// so on two cores they overlap. The looks are handed over in order through a ring, so
// that a drop of a million paths holds a few thousand of them at a time.
class LookAhead {
 public:
  // `listed`: the paths not to look at (rows already in the list); only read here.
  LookAhead(const platform::PathList& drop, const std::unordered_set<std::string_view>& listed)
      : drop_(drop), listed_(listed) {
    if (drop.size() < kWorthAThread || std::thread::hardware_concurrency() < 2)
      return;
    ring_.resize(kRing);
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      ring_.clear();  // no thread to be had: each path is looked at when it is added
    }
  }
  ~LookAhead() {
    stop_.store(true, std::memory_order_relaxed);
    // A thread waiting for room in the ring wakes to see the stop.
    taken_.store(kStopped, std::memory_order_release);
    taken_.notify_one();
    if (thread_.joinable())
      thread_.join();
  }
  LookAhead(const LookAhead&) = delete;
  LookAhead& operator=(const LookAhead&) = delete;

  // What the path at `index` names, when `wanted`; asked for in order, every index
  // once, so that the ring moves on past paths that are not added.
  FolderLooks::Looked At(std::size_t index, bool wanted) {
    if (!thread_.joinable())
      return wanted ? looks_.Look(drop_[index]) : FolderLooks::Looked{};
    // Either side sleeps, rather than spins, while the other is behind: each wakes the
    // other once for a batch of paths, not for each.
    // The counters are read again only when the last reading runs out, and the loop
    // hands back room a batch at a time: a counter written for every path would pass
    // its cache line between the two cores for every path.
    while (lookedSeen_ <= index) {
      lookedSeen_ = looked_.load(std::memory_order_acquire);
      if (lookedSeen_ <= index)
        looked_.wait(lookedSeen_, std::memory_order_acquire);
    }
    const FolderLooks::Looked looked = ring_[index % kRing];
    if ((index + 1) % kBatch == 0) {
      taken_.store(index + 1, std::memory_order_release);
      taken_.notify_one();
    }
    return looked;
  }

 private:
  static constexpr std::size_t kWorthAThread = 4096;
  static constexpr std::size_t kRing = 4096;
  static constexpr std::size_t kBatch = 64;
  static constexpr std::size_t kStopped = static_cast<std::size_t>(-1) / 2;

  void Run() {
    std::size_t takenSeen = 0;
    for (std::size_t i = 0; i < drop_.size(); ++i) {
      while (takenSeen < kStopped && i - takenSeen >= kRing) {
        takenSeen = taken_.load(std::memory_order_acquire);
        if (takenSeen < kStopped && i - takenSeen >= kRing) {
          Publish(i);
          taken_.wait(takenSeen, std::memory_order_acquire);
        }
      }
      if (stop_.load(std::memory_order_relaxed))
        break;
      const std::string_view path = drop_[i];
      ring_[i % kRing] = path.size() <= kLongestPath && (listed_.empty() || !listed_.contains(path))
                             ? looks_.Look(path)
                             : FolderLooks::Looked{};
      if ((i + 1) % kBatch == 0)
        Publish(i + 1);
    }
    Publish(drop_.size());
  }

  // The looks before `count` are in the ring.
  void Publish(std::size_t count) {
    if (looked_.load(std::memory_order_relaxed) >= count)
      return;
    looked_.store(count, std::memory_order_release);
    looked_.notify_one();
  }

  const platform::PathList& drop_;
  const std::unordered_set<std::string_view>& listed_;
  FolderLooks looks_;  // used by the thread, or by the loop when there is none
  std::vector<FolderLooks::Looked> ring_;
  std::atomic<std::size_t> looked_{0};  // paths looked at so far
  std::atomic<std::size_t> taken_{0};   // looks handed to the loop, told a batch at a time
  std::atomic<bool> stop_{false};
  std::size_t lookedSeen_ = 0;  // the loop's last reading of looked_
  std::thread thread_;
};

}  // namespace

void AddDroppedFiles(Workspace& workspace, platform::PathList& drop,
                     const OperationWorker& worker) {
  FileList& rows = workspace.fileList;
  WindowHost& host = workspace.host;
  const std::size_t existing = rows.size();

  // Into an empty list the drop's own block of paths is taken as the list's, the rows
  // pointing into it: a drop of a million paths is neither copied nor held twice.
  // Otherwise room for every path is reserved first. Either way the list's paths do
  // not move while the set below looks into them.
  const bool adopted = existing == 0;
  if (adopted) {
    rows.AdoptPathBytes(drop.TakeBytes());
    rows.Reserve(drop.size(), 0);
  } else {
    rows.Reserve(drop.size(), drop.byteCount());
  }
  ReserveIcons(workspace.icons, drop.size());
  // Only the rows that were listed before this drop count as duplicates, so two
  // equal paths within one drop are both added.
  std::unordered_set<std::string_view> listed;
  listed.reserve(existing);
  for (std::size_t i = 0; i < existing; ++i)
    listed.insert(rows[i].path());

  {
    RowBatch batch(host);
    host.SetStatusText("Adding...Please wait", true);
    host.ResetProgress(drop.size());
    LookAhead looks(drop, listed);
    for (std::size_t i = 0; i < drop.size() && !worker.stopRequested(); ++i) {
      const std::string_view dropped = drop[i];
      const bool added =
          dropped.size() <= kLongestPath && (listed.empty() || !listed.contains(dropped));
      // Taken for every path, in order.
      const auto [item, folder] = looks.At(i, added);
      if (added) {
        // What the path names now is what Apply will rename: it checks these again.
        const platform::EntryKind kind = item.isFolder ? platform::EntryKind::kFolder
                                         : item.isLink ? platform::EntryKind::kUnknown
                                                       : platform::EntryKind::kOther;
        if (const auto icon = host.SmallIconFor(dropped, kind))
          workspace.icons.push_back(*icon);
        const auto icon = static_cast<std::int32_t>(workspace.icons.size()) - 1;
        const std::size_t titleLength = TitleLength(dropped);
        if (adopted) {
          rows.AppendAt(drop.StartOf(i), dropped.size(), titleLength, icon, item.isFolder,
                        item.identity, folder);
        } else {
          rows.Append(dropped, titleLength, icon, item.isFolder, item.identity, folder);
        }
      }
      host.StepProgress();
      host.UpdateFileCount();
    }
  }
  host.SetStatusText("Add complete", false);
  drop.clear();  // the drop is released
}

std::vector<std::string> FolderEntryPaths(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty())
    return names;
  platform::ReadFolderNames(folder, platform::FolderIdentityOf(folder),
                            [&names](std::string_view name) { names.emplace_back(name); });
  // std::string compares its bytes as unsigned values, as the names' byte order asks.
  std::sort(names.begin(), names.end());
  const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
  for (std::string& name : names)
    name.insert(0, prefix);
  return names;
}

OperationEnd AddDropped(Workspace& workspace, const OperationWorker& worker) {
  AddDroppedFiles(workspace, worker.paths(), worker);
  return OperationEnd::kFinished;
}

}  // namespace tamsor
