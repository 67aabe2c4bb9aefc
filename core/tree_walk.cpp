#include "core/tree_walk.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "core/operation_runner.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/item_identity.h"

namespace tamsor {
namespace {

// A folder whose path is this long already holds nothing the system could name by its
// path (AddDroppedFiles leaves such paths out), so the walk does not go into it.
constexpr std::size_t kLongestPath = PATH_MAX - 1;
// Between two looks at the stop request: a folder of a million entries is stopped in
// good time, and the look costs nothing next to this many rows.
constexpr std::size_t kEntriesPerStopLook = 256;

// `pattern` is lowered already. The classic walk with one step back: on a mismatch the
// last '*' takes one byte more, which is enough, as any earlier '*' could only take
// bytes that the last one can take as well.
bool MatchesOne(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || pattern[p] == platform::LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

// A name's first eight bytes as one number that orders as the bytes do: a name that
// ends sooner has zeros after its end, and orders first where the bytes are equal.
std::uint64_t PrefixOf(std::string_view name) {
  std::uint64_t prefix = 0;
  const std::size_t length = std::min<std::size_t>(name.size(), 8);
  for (std::size_t i = 0; i < length; ++i)
    prefix |= std::uint64_t{static_cast<unsigned char>(name[i])} << (56 - 8 * i);
  return prefix;
}

bool IsFolderEntry(platform::EntryKind kind) {
  return kind == platform::EntryKind::kFolder;
}

// One folder's entries, the names in one block rather than a string each: a folder of
// a million entries is read, sorted and let go at little more than the kernel's cost.
struct Listing {
  struct Entry {
    std::uint64_t prefix;  // the name's first eight bytes, big-endian, zeros after its end
    std::size_t start;
    std::size_t length;
    std::uint64_t inode;
    platform::EntryKind kind;
  };
  std::string names;
  std::vector<Entry> entries;

  std::string_view NameOf(const Entry& entry) const {
    return {names.data() + entry.start, entry.length};
  }
};

class Walker {
 public:
  Walker(const WalkOptions& options, const WalkStop& stopRequested, WalkResult& result,
         bool keepNames = true)
      : keepNames_(keepNames),
        options_(options),
        include_(options.include),
        exclude_(options.exclude),
        stopRequested_(stopRequested),
        result_(result),
        sight_(*result.sight) {}

  // Adds what the open folder `folder` holds; `path_` is its path with a '/' after it.
  void Walk(const platform::OpenFolder& folder, int level) {
    if (StopNow())
      return;
    const int folderFd = folder.fd();
    Listing listing;
    // Room for the entries the folder's size suggests (tmpfs counts 20 bytes an entry;
    // others count more, which only reserves less).
    constexpr std::uint64_t kBytesPerEntry = 20;
    constexpr std::uint64_t kMostReserved = std::uint64_t{1} << 20;
    listing.entries.reserve(
        static_cast<std::size_t>(std::min(folder.sizeInBytes() / kBytesPerEntry, kMostReserved)));
    const bool read = platform::ListFolderAt(folderFd, [&listing](std::string_view name,
                                                                  std::uint64_t inode,
                                                                  platform::EntryKind kind) {
      listing.entries.push_back({PrefixOf(name), listing.names.size(), name.size(), inode, kind});
      listing.names.append(name);
    });
    if (!read) {
      ++result_.unreadableFolders;
      return;
    }
    const auto seenAt = static_cast<std::uint32_t>(sight_.folders.size());
    See(folder, listing);
    // std::string_view compares its bytes as unsigned values, as the byte order asks.
    // The first eight bytes, read as one number, decide most comparisons without a
    // look at the names.
    std::sort(listing.entries.begin(), listing.entries.end(),
              [&listing](const Listing::Entry& a, const Listing::Entry& b) {
                if (a.prefix != b.prefix)
                  return a.prefix < b.prefix;
                return listing.NameOf(a) < listing.NameOf(b);
              });
    const std::size_t base = path_.size();
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
      if (i % kEntriesPerStopLook == kEntriesPerStopLook - 1 && StopNow())
        return;
      const std::string_view name = listing.NameOf(listing.entries[i]);
      if ((!options_.hidden && name.front() == '.') ||
          (!exclude_.empty() && exclude_.Matches(name)))
        continue;
      const Listing::Entry& entry = listing.entries[i];
      const bool isFolder = IsFolderEntry(KindOf(folderFd, entry, name));
      path_.append(name);
      std::size_t item = kNotCollected;
      if (Wanted(isFolder, name)) {
        item = sight_.items.size();
        result_.paths.push_back(path_);
        // An entry whose kind a look had to tell is looked at again when added.
        sight_.items.push_back({entry.inode, seenAt, entry.kind});
      }
      if (isFolder && (options_.depth <= 0 || level < options_.depth) &&
          path_.size() < kLongestPath) {
        Enter(folderFd, std::string(name), level, {folder.identity().device, entry.inode}, item);
      }
      path_.resize(base);
      if (result_.stopped)
        return;
    }
  }

  void Start(const std::string& folder) {
    const platform::OpenFolder top(folder);
    if (!top.isOpen()) {
      ++result_.unreadableFolders;
      return;
    }
    path_ = folder.ends_with('/') ? folder : folder + '/';
    entered_.push_back(top.identity());
    Walk(top, 1);
  }

 private:
  static constexpr std::size_t kNotCollected = SIZE_MAX;

  // Keeps every name the folder held when it was read, for the add and the checks after.
  void See(const platform::OpenFolder& folder, const Listing& listing) {
    WalkSight::Folder seen;
    seen.path = path_;
    seen.identity = folder.identity();
    seen.changed = folder.changeTime();
    seen.numbersTrusted = platform::KnownLocalFileSystem(folder.fd());
    if (keepNames_) {
      seen.names.Reserve(listing.entries.size(), listing.names.size());
      for (const Listing::Entry& entry : listing.entries)
        seen.names.Add(listing.NameOf(entry));
      seen.namesKept = true;
    }
    sight_.folders.push_back(std::move(seen));
  }

  bool StopNow() {
    if (!result_.stopped && stopRequested_ && stopRequested_(result_.paths.size()))
      result_.stopped = true;
    return result_.stopped;
  }

  platform::EntryKind KindOf(int folderFd, const Listing::Entry& entry, std::string_view name) {
    if (entry.kind != platform::EntryKind::kUnknown)
      return entry.kind;
    // Some file systems leave the kind out of their listing: a look tells it.
    const platform::ItemAt item = platform::LookAt(folderFd, std::string(name));
    return item.isLink     ? platform::EntryKind::kLink
           : item.isFolder ? platform::EntryKind::kFolder
                           : platform::EntryKind::kOther;
  }

  bool Wanted(bool isFolder, std::string_view name) const {
    switch (options_.kinds) {
      case WalkOptions::Kinds::kFilesOnly:
        if (isFolder)
          return false;
        break;
      case WalkOptions::Kinds::kFoldersOnly:
        if (!isFolder)
          return false;
        break;
      case WalkOptions::Kinds::kBoth:
        break;
    }
    return include_.empty() || include_.Matches(name);
  }

  // `listed` is the folder as its parent's listing numbers it, and `item` the index of
  // its collected path, if it was collected.
  void Enter(int folderFd, const std::string& name, int level, const platform::ItemIdentity& listed,
             std::size_t item) {
    const platform::OpenFolder folder = platform::OpenFolder::InFolder(folderFd, name);
    if (!folder.isOpen()) {
      ++result_.unreadableFolders;
      return;
    }
    // A folder that another file system is mounted on is numbered by the listing as the
    // folder underneath: its row is looked at as it is now.
    if (item != kNotCollected && !(folder.identity() == listed))
      sight_.items[item].kind = platform::EntryKind::kUnknown;
    // No link is followed, but a folder mounted inside itself (a bind mount) would still
    // lead round: a folder already being walked is not entered again.
    if (std::find(entered_.begin(), entered_.end(), folder.identity()) != entered_.end())
      return;
    entered_.push_back(folder.identity());
    path_ += '/';
    Walk(folder, level + 1);
    entered_.pop_back();
  }

  const bool keepNames_;
  const WalkOptions& options_;
  const NamePatterns include_;
  const NamePatterns exclude_;
  const WalkStop& stopRequested_;
  WalkResult& result_;
  WalkSight& sight_;
  std::string path_;
  std::vector<platform::ItemIdentity> entered_;  // the folders from the top to this one
};

}  // namespace

NamePatterns::NamePatterns(std::string_view list) {
  while (!list.empty()) {
    const std::size_t end = std::min(list.find(';'), list.size());
    std::string_view item = list.substr(0, end);
    list.remove_prefix(std::min(end + 1, list.size()));
    while (!item.empty() && item.front() == ' ')
      item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ')
      item.remove_suffix(1);
    if (item.empty())
      continue;
    std::string pattern(item);
    std::transform(pattern.begin(), pattern.end(), pattern.begin(),
                   [](char c) { return platform::LowerAscii(c); });
    patterns_.push_back(std::move(pattern));
  }
}

bool NamePatterns::Matches(std::string_view name) const {
  return std::any_of(patterns_.begin(), patterns_.end(),
                     [name](const std::string& pattern) { return MatchesOne(pattern, name); });
}

WalkResult WalkFolder(const std::string& folder, const WalkOptions& options,
                      const std::function<bool()>& stopRequested) {
  WalkResult result;
  if (folder.empty()) {
    ++result.unreadableFolders;
    return result;
  }
  WalkStop stop;
  if (stopRequested)
    stop = [&stopRequested](std::size_t) { return stopRequested(); };
  Walker(options, stop, result).Start(folder);
  return result;
}

WalkResult WalkFolder(const std::string& folder, const WalkOptions& options,
                      const OperationWorker& worker) {
  return WalkFolder(folder, options, [&worker] { return worker.stopRequested(); });
}

WalkResult ExpandFolders(const std::vector<std::string>& paths, const WalkOptions& options,
                         const WalkStop& stop, bool keepNames) {
  WalkResult expanded;
  for (const std::string& path : paths) {
    if (stop && stop(expanded.paths.size()))
      expanded.stopped = true;
    if (expanded.stopped)
      break;
    if (!platform::IsFolder(path)) {
      expanded.paths.push_back(path);
      expanded.sight->items.emplace_back();  // not seen: looked at when added
      continue;
    }
    // Each walk is asked with the count of every walk so far.
    const std::size_t before = expanded.paths.size();
    WalkStop inner;
    if (stop)
      inner = [&stop, before](std::size_t found) { return stop(before + found); };
    WalkResult walked;
    Walker(options, inner, walked, keepNames).Start(path);
    if (expanded.paths.size() == 0) {
      // The first walk's paths and sight are taken over whole, not copied.
      walked.unreadableFolders += expanded.unreadableFolders;
      expanded = std::move(walked);
      continue;
    }
    for (std::size_t i = 0; i < walked.paths.size(); ++i)
      expanded.paths.push_back(walked.paths[i]);
    WalkSight& sight = *expanded.sight;
    const auto folderBase = static_cast<std::uint32_t>(sight.folders.size());
    for (WalkSight::Item item : walked.sight->items) {
      if (item.folder != WalkSight::kNoFolder)
        item.folder += folderBase;
      sight.items.push_back(item);
    }
    for (WalkSight::Folder& folder : walked.sight->folders)
      sight.folders.push_back(std::move(folder));
    expanded.unreadableFolders += walked.unreadableFolders;
    expanded.stopped = walked.stopped;
  }
  return expanded;
}

}  // namespace tamsor
