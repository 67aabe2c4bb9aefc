#include "core/file_list.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tamsor {

std::string FileCountText(std::size_t rowCount) {
  std::string text(kFileCountPrefix);
  text += std::to_string(rowCount);
  return text;
}

std::string_view StatusText(RowStatus status) {
  switch (status) {
    case RowStatus::kReady:
      return kStatusReady;
    case RowStatus::kSuccess:
      return kStatusSuccess;
    case RowStatus::kFail:
      return kStatusFail;
    case RowStatus::kSkip:
      return kStatusSkip;
    case RowStatus::kNone:
      break;
  }
  return kStatusNone;
}

namespace {

// Below this a block of text is not worth rewriting, whatever its share of dead bytes.
constexpr std::size_t kCompactFloor = std::size_t{1} << 20;

// The block holds more dead bytes than live ones, and enough to be worth a rewrite.
bool MostlyDead(const platform::LargeVector<char>& block, std::size_t used) {
  return block.size() > kCompactFloor && block.size() > 2 * used;
}

template <typename T, typename Allocator>
std::size_t CapacityBytes(const std::vector<T, Allocator>& column) {
  return column.capacity() * sizeof(T);
}

}  // namespace

FileList::FileList() : notes_(1) {}
FileList::~FileList() = default;

FileList::Row FileList::at(std::size_t index) {
  if (index >= size())
    throw std::out_of_range("FileList::at");
  return Row(*this, index);
}

FileList::ConstRow FileList::at(std::size_t index) const {
  if (index >= size())
    throw std::out_of_range("FileList::at");
  return ConstRow(*this, index);
}

template <typename Move>
void FileList::ForEachColumn(Move&& move) {
  move(pathStart_);
  move(pathLength_);
  move(titleLength_);
  move(newNameStart_);
  move(newNameLength_);
  move(flags_);
  move(iconIndex_);
  move(item_);
  move(folderIndex_);
  move(noteIndex_);
}

namespace {

// Room for `total` elements. A first reservation is exact (a drop of a million rows
// into an empty list takes no more than it needs); later ones grow by half at least,
// so that many small drops into a long list do not copy it each time.
template <typename Column>
void ReserveFor(Column& column, std::size_t total) {
  if (total <= column.capacity())
    return;
  column.reserve(std::max(total, column.capacity() + column.capacity() / 2));
}

}  // namespace

void FileList::Reserve(std::size_t rows, std::size_t pathBytes) {
  const std::size_t total = size() + rows;
  ForEachColumn([total](auto& column) { ReserveFor(column, total); });
  ReserveFor(pathBytes_, pathBytes_.size() + pathBytes);
}

void ReserveIcons(IconList& icons, std::size_t more) {
  ReserveFor(icons, icons.size() + more);
}

void FileList::clear() {
  *this = FileList();
}

void FileList::ShrinkToFit() {
  CompactPaths();
  CompactNewNames();
  CompactNotes();
  ForEachColumn([](auto& column) { column.shrink_to_fit(); });
  pathBytes_.shrink_to_fit();
  newNameBytes_.shrink_to_fit();
  notes_.shrink_to_fit();
}

std::uint64_t FileList::AppendBytes(platform::LargeVector<char>& block, std::string_view bytes) {
  const std::uint64_t start = block.size();
  if (bytes.empty())
    return start;
  // Bytes from the block itself would move with it when it grows: note where they are.
  const char* const base = block.data();
  if (base != nullptr && bytes.data() >= base && bytes.data() < base + block.size()) {
    const std::size_t from = static_cast<std::size_t>(bytes.data() - base);
    block.resize(block.size() + bytes.size());
    std::copy_n(block.data() + from, bytes.size(), block.data() + start);
    return start;
  }
  block.insert(block.end(), bytes.begin(), bytes.end());
  return start;
}

std::uint32_t FileList::FolderIndex(const platform::ItemIdentity& folder) {
  if (!folders_.empty() && folders_.back() == folder)
    return static_cast<std::uint32_t>(folders_.size() - 1);
  const auto [at, added] =
      folderIndexOf_.try_emplace(folder, static_cast<std::uint32_t>(folders_.size()));
  if (added)
    folders_.push_back(folder);
  return at->second;
}

FileList::Row FileList::Append(std::string_view path, std::size_t titleLength,
                               std::int32_t iconIndex, bool isFolder,
                               const platform::ItemIdentity& item,
                               const platform::ItemIdentity& folder) {
  const std::uint64_t start = AppendBytes(pathBytes_, path);
  return AppendAt(start, path.size(), titleLength, iconIndex, isFolder, item, folder);
}

void FileList::ReserveNewNames(std::size_t bytes) {
  if (newNameBytes_.capacity() - newNameBytes_.size() < bytes)
    newNameBytes_.reserve(newNameBytes_.size() + bytes);
}

void FileList::AdoptPathBytes(platform::LargeVector<char>&& block) {
  if (!empty())
    throw std::logic_error("FileList::AdoptPathBytes: the list has rows");
  pathBytes_ = std::move(block);
  pathBytesUsed_ = 0;
}

FileList::Row FileList::AppendAt(std::uint64_t start, std::size_t length, std::size_t titleLength,
                                 std::int32_t iconIndex, bool isFolder,
                                 const platform::ItemIdentity& item,
                                 const platform::ItemIdentity& folder) {
  const std::uint32_t folderAt = FolderIndex(folder);
  pathStart_.push_back(start);
  pathBytesUsed_ += length;
  pathLength_.push_back(static_cast<std::uint32_t>(length));
  titleLength_.push_back(static_cast<std::uint32_t>(titleLength));
  newNameStart_.push_back(0);
  newNameLength_.push_back(kSameAsTitle);
  flags_.push_back(isFolder ? kFolderBit : 0);
  iconIndex_.push_back(iconIndex);
  item_.push_back(item);
  folderIndex_.push_back(folderAt);
  noteIndex_.push_back(0);
  return Row(*this, size() - 1);
}

FileList::Row FileList::Append(const FileEntry& entry) {
  if (!entry.path.ends_with(entry.title))
    throw std::invalid_argument("FileList::Append: the path does not end with the title");
  Row row = Append(entry.path, entry.title.size(), entry.iconIndex, entry.isFolder, entry.item,
                   entry.folder);
  row.SetNewName(entry.newName);
  row.SetStatus(entry.status);
  row.SetNote(entry.note);
  return row;
}

FileEntry FileList::Entry(std::size_t index) const {
  const ConstRow row(*this, index);
  FileEntry entry;
  entry.title = row.title();
  entry.newName = row.newName();
  entry.status = row.status();
  entry.path = row.path();
  entry.iconIndex = row.iconIndex();
  entry.isFolder = row.isFolder();
  entry.item = row.item();
  entry.folder = row.folder();
  entry.note = row.note();
  return entry;
}

void FileList::SetNewName(std::size_t i, std::string_view name) {
  if (name == Title(i)) {
    ResetNewName(i);
    return;
  }
  if (HasNewName(i)) {
    newNameBytesUsed_ -= newNameLength_[i];
    // A name no longer than the one it replaces takes its place: a preview that
    // shortens every name writes nothing new.
    if (name.size() <= newNameLength_[i]) {
      // memmove: the name may be a part of the very bytes it replaces.
      if (!name.empty())
        std::memmove(newNameBytes_.data() + newNameStart_[i], name.data(), name.size());
      newNameLength_[i] = static_cast<std::uint32_t>(name.size());
      newNameBytesUsed_ += name.size();
      return;
    }
  }
  std::string kept;  // the name, when the block it may lie in is rewritten first
  if (newNameBytes_.size() + name.size() >= kSameAsTitle) {
    name = kept.assign(name);
    CompactNewNames();
    if (newNameBytes_.size() + name.size() >= kSameAsTitle)
      throw std::length_error("FileList: new names of 4 GiB");
  }
  newNameStart_[i] = static_cast<std::uint32_t>(AppendBytes(newNameBytes_, name));
  newNameLength_[i] = static_cast<std::uint32_t>(name.size());
  newNameBytesUsed_ += name.size();
  if (MostlyDead(newNameBytes_, newNameBytesUsed_))
    CompactNewNames();
}

void FileList::ResetNewName(std::size_t i) {
  if (HasNewName(i))
    newNameBytesUsed_ -= newNameLength_[i];
  newNameStart_[i] = 0;
  newNameLength_[i] = kSameAsTitle;
  if (newNameBytesUsed_ == 0)
    newNameBytes_.clear();
}

void FileList::SetPlace(std::size_t i, std::string_view folder, std::string_view title) {
  // Either text may be a view of the list's own bytes, which the change moves: both
  // are copied out first, into buffers kept from row to row.
  scratchPath_.assign(folder).append(title);
  scratchName_.assign(NewName(i));
  SetPath(i, scratchPath_, title.size());
}

void FileList::ReplacePathStart(std::size_t i, std::size_t length, std::string_view start) {
  const std::size_t titleLength = titleLength_[i];
  const std::string_view path = Path(i);
  const std::string_view rest = path.substr(std::min(length, path.size()));
  // The title never reaches into the new start: a title that did (a name given with a
  // '/') is the part after it now.
  const std::size_t titleRoom = rest.size() - (rest.starts_with('/') ? 1 : 0);
  scratchPath_.assign(start).append(rest);
  scratchName_.assign(NewName(i));
  SetPath(i, scratchPath_, std::min(titleLength, titleRoom));
}

void FileList::SetPath(std::size_t i, std::string_view path, std::size_t titleLength) {
  pathBytesUsed_ -= pathLength_[i];
  // A path no longer than the one it replaces takes its place (each row's path has
  // bytes of its own), as a new name does: giving rows back shorter names (Undo) writes
  // nothing new, and the block is compacted only when it grows.
  const bool inPlace = path.size() <= pathLength_[i];
  if (inPlace) {
    if (!path.empty())
      std::memmove(pathBytes_.data() + pathStart_[i], path.data(), path.size());
  } else {
    pathStart_[i] = AppendBytes(pathBytes_, path);
  }
  pathLength_[i] = static_cast<std::uint32_t>(path.size());
  titleLength_[i] = static_cast<std::uint32_t>(titleLength);
  pathBytesUsed_ += path.size();
  // The new name stays what it was, whatever the title is now.
  SetNewName(i, scratchName_);
  if (!inPlace && MostlyDead(pathBytes_, pathBytesUsed_))
    CompactPaths();
}

void FileList::SetNote(std::size_t i, const RowNotePtr& note) {
  if (note == nullptr) {
    noteIndex_[i] = 0;
    return;
  }
  // Rows given one note share its entry: a note given lately is found again by its
  // address, so that a check that refuses a million rows for a few reasons keeps a few
  // entries, in whatever order the rows come.
  RecentNote& recent =
      recentNotes_[(reinterpret_cast<std::uintptr_t>(note.get()) >> 4) % recentNotes_.size()];
  if (recent.note != note.get() || recent.index >= notes_.size() || notes_[recent.index] != note) {
    recent.note = note.get();
    recent.index = static_cast<std::uint32_t>(notes_.size());
    notes_.push_back(note);
  }
  noteIndex_[i] = recent.index;
  if (notes_.size() > 1024 && notes_.size() > 2 * size())
    CompactNotes();
}

void FileList::CompactPaths() {
  platform::LargeVector<char> kept;
  kept.reserve(pathBytesUsed_);
  for (std::size_t i = 0; i < size(); ++i) {
    const std::string_view path = Path(i);
    pathStart_[i] = kept.size();
    kept.insert(kept.end(), path.begin(), path.end());
  }
  pathBytes_ = std::move(kept);
}

void FileList::CompactNewNames() {
  platform::LargeVector<char> kept;
  kept.reserve(newNameBytesUsed_);
  for (std::size_t i = 0; i < size(); ++i) {
    if (!HasNewName(i))
      continue;
    const std::string_view name = NewName(i);
    newNameStart_[i] = static_cast<std::uint32_t>(kept.size());
    kept.insert(kept.end(), name.begin(), name.end());
  }
  newNameBytes_ = std::move(kept);
}

void FileList::CompactNotes() {
  constexpr std::uint32_t kUnused = 0xFFFFFFFF;
  std::vector<RowNotePtr> kept(1);
  std::vector<std::uint32_t> moved(notes_.size(), kUnused);
  for (std::uint32_t& at : noteIndex_) {
    if (at == 0)
      continue;
    if (moved[at] == kUnused) {
      moved[at] = static_cast<std::uint32_t>(kept.size());
      kept.push_back(std::move(notes_[at]));
    }
    at = moved[at];
  }
  notes_ = std::move(kept);
  recentNotes_.fill({});
}

void FileList::Reorder(const std::vector<std::uint32_t>& order) {
  ForEachColumn([&order](auto& column) {
    std::remove_reference_t<decltype(column)> moved;
    moved.reserve(order.size());
    for (const std::uint32_t from : order)
      moved.push_back(column[from]);
    column = std::move(moved);
  });
}

void FileList::Swap(std::size_t a, std::size_t b) {
  ForEachColumn([a, b](auto& column) { std::swap(column[a], column[b]); });
}

void FileList::KeepRows(const std::vector<bool>& keep) {
  for (std::size_t i = 0; i < size(); ++i) {
    if (keep[i])
      continue;
    pathBytesUsed_ -= pathLength_[i];
    if (HasNewName(i))
      newNameBytesUsed_ -= newNameLength_[i];
  }
  ForEachColumn([&keep](auto& column) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < column.size(); ++i) {
      if (keep[i])
        column[kept++] = column[i];
    }
    column.resize(kept);
  });
  if (MostlyDead(pathBytes_, pathBytesUsed_))
    CompactPaths();
  if (MostlyDead(newNameBytes_, newNameBytesUsed_))
    CompactNewNames();
}

std::size_t FileList::AllocatedBytes() const {
  std::size_t bytes = CapacityBytes(pathBytes_) + CapacityBytes(newNameBytes_) +
                      CapacityBytes(folders_) + CapacityBytes(notes_);
  const_cast<FileList*>(this)->ForEachColumn(
      [&bytes](const auto& column) { bytes += CapacityBytes(column); });
  return bytes;
}

}  // namespace tamsor
