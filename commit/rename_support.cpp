#include "commit/rename_support.h"

#include <algorithm>
#include <cerrno>

#include "core/start_aside.h"

namespace tamsor {

std::shared_ptr<const RowNote> MakeNote(RowProblem problem, int error, std::string detail) {
  return std::make_shared<const RowNote>(RowNote{problem, error, std::move(detail)});
}

const std::shared_ptr<const RowNote>& RefusalNotes::For(const Refusal& refusal) {
  const std::uint64_t key = (static_cast<std::uint64_t>(refusal.problem) << 32) | refusal.otherRow;
  if (key == lastKey_)
    return *last_;  // refused rows come in list order, and neighbours often share a reason
  std::shared_ptr<const RowNote>& note = notes_[key];
  if (note == nullptr) {
    std::string detail;
    if (refusal.otherRow != ApplyPlan::kNoRow)
      detail = rows_[refusal.otherRow].path();
    note = MakeNote(refusal.problem, 0, std::move(detail));
  }
  lastKey_ = key;
  last_ = &note;
  return note;
}

std::uint64_t NameKey(const platform::ItemIdentity& folder, std::string_view name) {
  std::uint64_t key = platform::MixBits(folder.inode ^ platform::MixBits(folder.device));
  for (const char c : name) {
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    key = (key ^ static_cast<unsigned char>(lower)) * 0x100000001b3u;
  }
  return platform::MixBits(key);
}

std::shared_ptr<const RowNote> RenameFailureNote(platform::RenameError error,
                                                 const std::string& folderPath,
                                                 const std::string& to) {
  if (error == EEXIST)
    return MakeNote(RowProblem::kTakenOnDisk, EEXIST, folderPath + to);
  // The old name was checked just before, so a missing item on the way to a new name
  // with a '/' is the subfolder.
  if (const auto slash = to.rfind('/'); error == ENOENT && slash != std::string::npos)
    return MakeNote(RowProblem::kNoSuchSubfolder, ENOENT, folderPath + to.substr(0, slash));
  return MakeNote(RowProblem::kSystemError, error);
}

std::size_t FolderReading::FirstSlot(std::uint64_t inode) const {
  return static_cast<std::size_t>(platform::MixBits(inode)) & (slots_.size() - 1);
}

void FolderReading::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.state == SlotState::kEmpty)
      continue;
    std::size_t at = FirstSlot(slot.inode);
    while (slots_[at].state != SlotState::kEmpty)
      at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void FolderReading::Reserve(std::size_t entries) {
  if (count_ != 0)
    return;
  std::size_t size = 64;
  while (size < entries * 2)
    size *= 2;
  if (size > slots_.size())
    slots_.assign(size, Slot{});
  names_.reserve(entries * 16);
}

void FolderReading::Add(std::string_view name, std::uint64_t inode, platform::EntryKind kind) {
  // A name past what a slot can point at is left out; it is looked at itself instead.
  if (names_.size() + name.size() > UINT32_MAX || name.size() > UINT16_MAX)
    return;
  if ((count_ + 1) * 2 > slots_.size())
    Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = FirstSlot(inode);
  while (slots_[at].state != SlotState::kEmpty)
    at = (at + 1) & mask;
  slots_[at] = Slot{inode, static_cast<std::uint32_t>(names_.size()),
                    static_cast<std::uint16_t>(name.size()), kind, SlotState::kListed};
  names_.append(name);
  ++count_;
}

platform::EntryKind FolderReading::Confirm(std::string_view name, std::uint64_t inode) {
  if (slots_.empty())
    return platform::EntryKind::kUnknown;
  const std::size_t mask = slots_.size() - 1;
  // Hard links put one inode under several names: each is a slot of its own.
  for (std::size_t at = FirstSlot(inode); slots_[at].state != SlotState::kEmpty;
       at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.state == SlotState::kListed && slot.inode == inode && slot.nameLength == name.size() &&
        NameAt(slot) == name) {
      // A listing that did not say the kind confirms nothing: the caller looks at the
      // entry itself, and the name must stay usable for that look.
      if (slot.kind == platform::EntryKind::kUnknown)
        return platform::EntryKind::kUnknown;
      slot.state = SlotState::kGone;
      anyGone_ = true;
      return slot.kind;
    }
  }
  return platform::EntryKind::kUnknown;
}

void FolderReading::PrefetchSlot(std::uint64_t inode) const {
  if (!slots_.empty())
    __builtin_prefetch(&slots_[FirstSlot(inode)]);
}

void FolderReading::PrefetchName(std::uint64_t inode) const {
  if (slots_.empty())
    return;
  const Slot& slot = slots_[FirstSlot(inode)];
  if (slot.state == SlotState::kListed && slot.inode == inode)
    __builtin_prefetch(names_.data() + slot.nameStart);
}

void FolderCache::PrefetchSlot(const platform::ItemIdentity& folder,
                               const platform::ItemIdentity& item) {
  if (const Entry* entry = Find(folder); entry != nullptr && !entry->reader.joinable())
    entry->reading.PrefetchSlot(item.inode);
}

void FolderCache::PrefetchName(const platform::ItemIdentity& folder,
                               const platform::ItemIdentity& item) {
  if (const Entry* entry = Find(folder); entry != nullptr && !entry->reader.joinable())
    entry->reading.PrefetchName(item.inode);
}

namespace {

std::string FoldAsciiCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

}  // namespace

void FolderReading::IndexNames() const {
  if (indexed_)
    return;
  indexed_ = true;
  for (std::size_t at = 0; at < slots_.size(); ++at) {
    if (slots_[at].state == SlotState::kEmpty)
      continue;
    if (byName_.Add(NameAt(slots_[at])) == slotOfName_.size())
      slotOfName_.push_back(at);
    const std::uint32_t folded = byFoldedName_.Add(FoldAsciiCase(NameAt(slots_[at])));
    if (folded == slotOfFoldedName_.size()) {
      slotOfFoldedName_.push_back(at);
    } else {
      slotOfFoldedName_[folded] = SIZE_MAX;
    }
  }
}

void FolderReading::Gone(std::string_view name) {
  IndexNames();
  std::size_t at = SIZE_MAX;
  if (const std::uint32_t exact = byName_.Find(name); exact != NameTable::kNotFound) {
    at = slotOfName_[exact];
  } else if (const std::uint32_t folded = byFoldedName_.Find(FoldAsciiCase(name));
             folded != NameTable::kNotFound) {
    // Not in the folder as spelled, yet it named an item: the file system ignores case,
    // and the entry is the one name that differs from it in case only. Its other
    // spelling may still answer from the kernel's cache of names, for an item that has
    // gone from it.
    at = slotOfFoldedName_[folded];
  }
  if (at == SIZE_MAX)
    return;
  slots_[at].state = SlotState::kGone;
  anyGone_ = true;
}

bool FolderReading::WasRenamedAway(std::string_view name) const {
  if (!anyGone_)
    return false;
  IndexNames();
  if (const std::uint32_t exact = byName_.Find(name); exact != NameTable::kNotFound)
    return slots_[slotOfName_[exact]].state == SlotState::kGone;
  // Not in the folder as spelled: on a file system that ignores case it is another
  // spelling of the one entry it matches without case, and goes with it.
  const std::uint32_t folded = byFoldedName_.Find(FoldAsciiCase(name));
  return folded != NameTable::kNotFound && slotOfFoldedName_[folded] != SIZE_MAX &&
         slots_[slotOfFoldedName_[folded]].state == SlotState::kGone;
}

bool FolderCache::LooksFollowRenames(const platform::ItemIdentity& folder) {
  const Entry* entry = Find(folder);
  return entry != nullptr && entry->looksFollowRenames;
}

void FolderCache::RenamedAway(const platform::ItemIdentity& folder, std::string_view name) {
  if (Entry* entry = Find(folder); entry != nullptr && entry->read) {
    Settle(*entry);
    entry->reading.Gone(name);
  }
}

FolderCache::Entry* FolderCache::Find(const platform::ItemIdentity& identity) {
  if (last_ != nullptr && lastIdentity_ == identity)
    return last_;
  const auto found = open_.find(identity);
  if (found == open_.end())
    return nullptr;
  lastIdentity_ = identity;
  last_ = &found->second;
  return last_;
}

const platform::OpenFolder* FolderCache::Get(const platform::ItemIdentity& identity,
                                             const std::string& path, int& error) {
  if (!identity.known()) {
    error = ENOENT;
    return nullptr;
  }
  if (Entry* entry = Find(identity))
    return &entry->folder;
  if (open_.size() >= kMaxOpen) {
    SettleAll();
    open_.clear();
    last_ = nullptr;
  }
  platform::OpenFolder folder(path, identity);
  if (!folder.isOpen()) {
    error = folder.error();
    return nullptr;
  }
  Entry& entry = open_[identity];
  entry.folder = std::move(folder);
  entry.looksFollowRenames = platform::KnownLocalFileSystem(entry.folder.fd());
  return &entry.folder;
}

void FolderCache::Read(Entry& entry) {
  // A folder's size says roughly how many entries it has: 20 bytes each in tmpfs,
  // more on disk file systems, which only makes the table a little larger. A size
  // that says nothing (0, a FUSE file system's guess) is bounded either way.
  constexpr std::uint64_t kBytesPerEntry = 20;
  constexpr std::uint64_t kMostReserved = std::uint64_t{1} << 21;
  entry.reading.Reserve(static_cast<std::size_t>(
      std::min(entry.folder.sizeInBytes() / kBytesPerEntry, kMostReserved)));
  // A listing cut short by an error leaves names out: each is looked at itself.
  platform::ListFolderAt(
      entry.folder.fd(),
      [&entry](std::string_view entryName, std::uint64_t inode, platform::EntryKind kind) {
        entry.reading.Add(entryName, inode, kind);
      });
}

void FolderCache::Settle(Entry& entry) {
  if (entry.reader.joinable())
    entry.reader.join();
}

void FolderCache::SettleAll() {
  for (auto& [identity, entry] : open_)
    Settle(entry);
}

FolderCache::~FolderCache() {
  SettleAll();
}

void FolderCache::ReadAhead(const platform::ItemIdentity& identity, const std::string& path,
                            bool forLooks) {
  int error = 0;
  if (Get(identity, path, error) == nullptr)
    return;  // the first Check in it says why
  Entry* entry = Find(identity);
  if (entry->read || (forLooks && entry->looksFollowRenames))
    return;
  entry->read = true;
  StartAside(entry->reader, [entry] { Read(*entry); });
}

platform::ItemAt FolderCache::Check(const platform::ItemIdentity& folder, std::string_view name,
                                    const platform::ItemIdentity& expected, bool* byReading) {
  if (byReading != nullptr)
    *byReading = false;
  Entry* entry = Find(folder);
  if (entry == nullptr)
    return {{}, false, EBADF};
  if (!entry->read) {
    entry->read = true;
    Read(*entry);
  }
  return Examine(*entry, folder, name, expected, byReading);
}

platform::ItemAt FolderCache::Look(const platform::ItemIdentity& folder, std::string_view name,
                                   const platform::ItemIdentity& expected, bool* byReading) {
  if (const Entry* entry = Find(folder);
      entry != nullptr && !entry->read && entry->looksFollowRenames) {
    if (byReading != nullptr)
      *byReading = false;
    return platform::LookAt(entry->folder.fd(), std::string(name));
  }
  return Check(folder, name, expected, byReading);
}

platform::ItemAt FolderCache::Examine(Entry& entry, const platform::ItemIdentity& folder,
                                      std::string_view name, const platform::ItemIdentity& expected,
                                      bool* byReading) {
  Settle(entry);
  // The reading gives inode numbers only; the device is the folder's, which every
  // entry but a mount point shares.
  if (expected.device == folder.device) {
    // Confirmed once: the name is renamed away next, and what comes under it later is
    // not this item.
    const platform::EntryKind kind = entry.reading.Confirm(name, expected.inode);
    if (kind != platform::EntryKind::kUnknown) {
      if (byReading != nullptr)
        *byReading = true;
      return {expected, kind == platform::EntryKind::kFolder, 0};
    }
  }
  if (entry.reading.WasRenamedAway(name))
    return {{}, false, ENOENT};
  return platform::LookAt(entry.folder.fd(), std::string(name));
}

std::string ContentsIndex::PathAtStart(std::string path) const {
  for (auto move = moves_.rbegin(); move != moves_.rend(); ++move) {
    const std::string& now = move->second;
    if (path.compare(0, now.size(), now) == 0 &&
        (path.size() == now.size() || path[now.size()] == '/'))
      path.replace(0, now.size(), move->first);
  }
  return path;
}

void ContentsIndex::FolderMoved(const std::string& oldPath, const std::string& newPath) {
  if (startPaths_.empty()) {
    startPaths_.reserve(rows_.size());
    for (std::uint32_t i = 0; i < rows_.size(); ++i)
      startPaths_.emplace_back(rows_[i].path(), i);
    std::sort(startPaths_.begin(), startPaths_.end());
  }
  const std::string oldPrefix = oldPath + '/';
  // Where the folder's contents were at the start: under its own path then, and under
  // the folders that were moved into it since.
  std::vector<std::string> startPrefixes = {PathAtStart(oldPath) + '/'};
  for (AcrossFolder& across : acrossFolders_) {
    if (across.current == oldPath || across.current.starts_with(oldPrefix)) {
      startPrefixes.insert(startPrefixes.end(), across.startPrefixes.begin(),
                           across.startPrefixes.end());
      across.current.replace(0, oldPath.size(), newPath);
    }
  }
  for (const std::uint32_t row : movedAcross_) {
    if (rows_[row].path().starts_with(oldPrefix))
      rows_[row].ReplacePathStart(oldPath.size(), newPath);
  }
  for (const std::string& startPrefix : startPrefixes) {
    auto it = std::lower_bound(startPaths_.begin(), startPaths_.end(),
                               std::pair<std::string, std::uint32_t>(startPrefix, 0));
    for (; it != startPaths_.end() && it->first.compare(0, startPrefix.size(), startPrefix) == 0;
         ++it) {
      const FileList::Row row = rows_[it->second];
      if (row.path().starts_with(oldPrefix))
        row.ReplacePathStart(oldPath.size(), newPath);
    }
  }
  const auto parentOf = [](const std::string& path) {
    return std::string_view(path).substr(0, path.rfind('/') + 1);
  };
  if (parentOf(oldPath) != parentOf(newPath))
    acrossFolders_.push_back({std::move(startPrefixes), newPath});
  moves_.emplace_back(oldPath, newPath);
}

}  // namespace tamsor
