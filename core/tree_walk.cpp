#include "core/tree_walk.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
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
    platform::EntryKind kind;  // as the listing says it
    platform::EntryKind seen;  // as the reader found it, a look telling what the listing did not
    bool skipped;              // hidden or excluded: neither added nor walked into
  };
  std::string names;
  std::vector<Entry> entries;

  std::string_view NameOf(const Entry& entry) const {
    return {names.data() + entry.start, entry.length};
  }
};

// What the reader found at one folder it went to, in the order the walk meets them: the
// folder given, then, depth first, each folder that its parent's entries lead into.
struct FolderFound {
  enum class Outcome {
    kNotOpened,   // the folder could not be opened
    kWalkedOnce,  // opened, but being walked already (a bind mount leading round)
    kNotRead,     // opened, not read
    kRead,        // `listing` holds its entries, in byte order
  };
  Outcome outcome = Outcome::kNotOpened;
  // The folder opened is not the one its parent's listing numbers (a mount point).
  bool otherThanListed = false;
  platform::ItemIdentity identity;
  platform::ChangeTime changed;
  bool numbersTrusted = false;
  Listing listing;
};
using Found = std::shared_ptr<const FolderFound>;

// Whether the walk goes into an entry: the reader and the builder ask alike.
class EntryRule {
 public:
  explicit EntryRule(const WalkOptions& options) : options_(options), exclude_(options.exclude) {}

  bool Skipped(std::string_view name) const {
    return (!options_.hidden && name.front() == '.') ||
           (!exclude_.empty() && exclude_.Matches(name));
  }
  // `pathLength`: the entry's path, its name included.
  bool Entered(const Listing::Entry& entry, int level, std::size_t pathLength) const {
    return IsFolderEntry(entry.seen) && (options_.depth <= 0 || level < options_.depth) &&
           pathLength < kLongestPath;
  }

 private:
  const WalkOptions& options_;
  const NamePatterns exclude_;
};

// Reads the folders of a walk, on a thread of its own, a bounded way ahead of the
// builder that makes the walk's paths from them: the kernel's reading of the next
// folders goes on while the paths of the last ones are made.
class FolderReader {
 public:
  FolderReader(const WalkOptions& options, const std::string& top) : rule_(options) {
    try {
      thread_ = std::thread([this, top] { ReadTop(top); });
    } catch (const std::system_error&) {
      // No thread to be had: the whole tree is read here first, held without bound.
      unbounded_ = true;
      ReadTop(top);
    }
  }
  ~FolderReader() {
    Stop();
    if (thread_.joinable())
      thread_.join();
  }
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  // The next folder found, in walk order; waits for it.
  Found Next() {
    std::unique_lock hold(lock_);
    changed_.wait(hold, [this] { return !queue_.empty(); });
    Found next = std::move(queue_.front());
    queue_.pop_front();
    if (next->outcome == FolderFound::Outcome::kRead)
      queuedEntries_ -= next->listing.entries.size();
    changed_.notify_all();
    return next;
  }
  // Nothing more is wanted: the reader ends as soon as it looks.
  void Stop() {
    const std::lock_guard hold(lock_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  // Folders, and entries in all, held ahead of the builder at most.
  static constexpr std::size_t kMostFolders = 1024;
  static constexpr std::size_t kMostEntries = std::size_t{1} << 18;

  bool Push(Found found) {
    std::unique_lock hold(lock_);
    const std::size_t entries = found->listing.entries.size();
    changed_.wait(hold, [this] {
      return stopped_ || unbounded_ || queue_.empty() ||
             (queue_.size() < kMostFolders && queuedEntries_ < kMostEntries);
    });
    if (stopped_)
      return false;
    queuedEntries_ += entries;
    queue_.push_back(std::move(found));
    changed_.notify_all();
    return true;
  }
  bool StopAsked() {
    const std::lock_guard hold(lock_);
    return stopped_;
  }

  void ReadTop(const std::string& top) {
    const platform::OpenFolder folder(top);
    if (!folder.isOpen()) {
      Push(std::make_shared<FolderFound>());
      return;
    }
    entered_.push_back(folder.identity());
    Read(folder, {}, 1, top.ends_with('/') ? top.size() : top.size() + 1);
  }

  // `folder` is open; `pathLength` is its path's, with the '/' after it.
  bool Read(const platform::OpenFolder& folder, FolderFound found, int level,
            std::size_t pathLength) {
    if (StopAsked())
      return false;
    found.identity = folder.identity();
    found.changed = folder.changeTime();
    found.numbersTrusted = platform::KnownLocalFileSystem(folder.fd());
    Listing& listing = found.listing;
    // Room for the entries the folder's size suggests (tmpfs counts 20 bytes an entry;
    // others count more, which only reserves less).
    constexpr std::uint64_t kBytesPerEntry = 20;
    constexpr std::uint64_t kMostReserved = std::uint64_t{1} << 20;
    listing.entries.reserve(
        static_cast<std::size_t>(std::min(folder.sizeInBytes() / kBytesPerEntry, kMostReserved)));
    const bool read = platform::ListFolderAt(
        folder.fd(),
        [&listing](std::string_view name, std::uint64_t inode, platform::EntryKind kind) {
          listing.entries.push_back(
              {PrefixOf(name), listing.names.size(), name.size(), inode, kind, kind, false});
          listing.names.append(name);
        });
    if (!read) {
      found.outcome = FolderFound::Outcome::kNotRead;
      found.listing = {};
      return Push(std::make_shared<FolderFound>(std::move(found)));
    }
    found.outcome = FolderFound::Outcome::kRead;
    // std::string_view compares its bytes as unsigned values, as the byte order asks.
    // The first eight bytes, read as one number, decide most comparisons without a
    // look at the names.
    std::sort(listing.entries.begin(), listing.entries.end(),
              [&listing](const Listing::Entry& a, const Listing::Entry& b) {
                if (a.prefix != b.prefix)
                  return a.prefix < b.prefix;
                return listing.NameOf(a) < listing.NameOf(b);
              });
    for (Listing::Entry& entry : listing.entries) {
      const std::string_view name = listing.NameOf(entry);
      entry.skipped = rule_.Skipped(name);
      if (!entry.skipped && entry.kind == platform::EntryKind::kUnknown)
        entry.seen = KindOf(folder.fd(), name);
    }
    const Found shared = std::make_shared<const FolderFound>(std::move(found));
    if (!Push(shared))
      return false;
    for (const Listing::Entry& entry : shared->listing.entries) {
      const std::size_t length = pathLength + entry.length;
      if (entry.skipped || !rule_.Entered(entry, level, length))
        continue;
      if (!Enter(folder, shared->listing.NameOf(entry), {folder.identity().device, entry.inode},
                 level, length + 1))
        return false;
    }
    return true;
  }

  bool Enter(const platform::OpenFolder& parent, std::string_view name,
             const platform::ItemIdentity& listed, int level, std::size_t pathLength) {
    const platform::OpenFolder folder =
        platform::OpenFolder::InFolder(parent.fd(), std::string(name));
    FolderFound found;
    if (!folder.isOpen())
      return Push(std::make_shared<FolderFound>(std::move(found)));
    found.otherThanListed = !(folder.identity() == listed);
    // No link is followed, but a folder mounted inside itself (a bind mount) would still
    // lead round: a folder already being walked is not entered again.
    if (std::find(entered_.begin(), entered_.end(), folder.identity()) != entered_.end()) {
      found.outcome = FolderFound::Outcome::kWalkedOnce;
      return Push(std::make_shared<FolderFound>(std::move(found)));
    }
    entered_.push_back(folder.identity());
    const bool more = Read(folder, std::move(found), level + 1, pathLength);
    entered_.pop_back();
    return more;
  }

  static platform::EntryKind KindOf(int folderFd, std::string_view name) {
    // Some file systems leave the kind out of their listing: a look tells it.
    const platform::ItemAt item = platform::LookAt(folderFd, std::string(name));
    return item.isLink     ? platform::EntryKind::kLink
           : item.isFolder ? platform::EntryKind::kFolder
                           : platform::EntryKind::kOther;
  }

  const EntryRule rule_;
  std::vector<platform::ItemIdentity> entered_;  // the folders from the top to this one
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Found> queue_;  // under `lock_`, with the two below
  std::size_t queuedEntries_ = 0;
  bool stopped_ = false;
  bool unbounded_ = false;  // read on the builder's thread, all before it builds
  std::thread thread_;
};

// Makes the walk's paths, and what it saw of them, from the folders its reader finds,
// on the caller's thread: the stop request is asked here, with the paths found so far.
class Walker {
 public:
  Walker(const WalkOptions& options, const WalkStop& stopRequested, WalkResult& result,
         bool keepNames = true)
      : keepNames_(keepNames),
        options_(options),
        rule_(options),
        include_(options.include),
        stopRequested_(stopRequested),
        result_(result),
        sight_(*result.sight) {}

  void Start(const std::string& folder) {
    FolderReader reader(options_, folder);
    reader_ = &reader;
    const Found top = reader.Next();
    if (top->outcome == FolderFound::Outcome::kNotOpened) {
      ++result_.unreadableFolders;
      return;
    }
    path_ = folder.ends_with('/') ? folder : folder + '/';
    Walk(*top, 1);
    reader.Stop();
  }

 private:
  static constexpr std::size_t kNotCollected = SIZE_MAX;

  // Adds what the folder found, opened, holds; `path_` is its path with a '/' after it.
  void Walk(const FolderFound& found, int level) {
    if (StopNow())
      return;
    if (found.outcome != FolderFound::Outcome::kRead) {
      ++result_.unreadableFolders;
      return;
    }
    const Listing& listing = found.listing;
    const auto seenAt = static_cast<std::uint32_t>(sight_.folders.size());
    See(found);
    const std::size_t base = path_.size();
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
      if (i % kEntriesPerStopLook == kEntriesPerStopLook - 1 && StopNow())
        return;
      const Listing::Entry& entry = listing.entries[i];
      if (entry.skipped)
        continue;
      const std::string_view name = listing.NameOf(entry);
      path_.append(name);
      std::size_t item = kNotCollected;
      if (Wanted(IsFolderEntry(entry.seen), name)) {
        item = sight_.items.size();
        result_.paths.push_back(path_);
        // An entry whose kind a look had to tell is looked at again when added.
        sight_.items.push_back({entry.inode, seenAt, entry.kind});
      }
      if (rule_.Entered(entry, level, path_.size()))
        Enter(level, item);
      path_.resize(base);
      if (result_.stopped)
        return;
    }
  }

  // `item` is the index of the folder's collected path, if it was collected.
  void Enter(int level, std::size_t item) {
    const Found found = reader_->Next();
    if (found->outcome == FolderFound::Outcome::kNotOpened) {
      ++result_.unreadableFolders;
      return;
    }
    // A folder that another file system is mounted on is numbered by the listing as the
    // folder underneath: its row is looked at as it is now.
    if (item != kNotCollected && found->otherThanListed)
      sight_.items[item].kind = platform::EntryKind::kUnknown;
    if (found->outcome == FolderFound::Outcome::kWalkedOnce)
      return;
    path_ += '/';
    Walk(*found, level + 1);
  }

  // Keeps every name the folder held when it was read, for the add and the checks after.
  void See(const FolderFound& found) {
    WalkSight::Folder seen;
    seen.path = path_;
    seen.identity = found.identity;
    seen.changed = found.changed;
    seen.numbersTrusted = found.numbersTrusted;
    if (keepNames_) {
      const Listing& listing = found.listing;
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

  const bool keepNames_;
  const WalkOptions& options_;
  const EntryRule rule_;
  const NamePatterns include_;
  const WalkStop& stopRequested_;
  WalkResult& result_;
  WalkSight& sight_;
  FolderReader* reader_ = nullptr;
  std::string path_;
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
    if (expanded.paths.size() == 0 && expanded.sight->folders.empty()) {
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
