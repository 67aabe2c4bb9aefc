#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/item_identity.h"
#include "platform/large_memory.h"

namespace tamsor {

// What a row shows in its status column. Nothing decides by the text; it tells the user.
enum class RowStatus : std::uint8_t { kNone, kReady, kSuccess, kFail, kSkip };

// The five status texts, as the list shows them.
inline constexpr std::string_view kStatusNone = "";
inline constexpr std::string_view kStatusReady = "Ready";
inline constexpr std::string_view kStatusSuccess = "Success";
inline constexpr std::string_view kStatusFail = "Fail";
inline constexpr std::string_view kStatusSkip = "Skip";
std::string_view StatusText(RowStatus status);

// Why Apply failed a row, or would fail it as the list stands now.
enum class RowProblem : std::uint8_t {
  kNone,
  kEmptyName,             // the new name is empty
  kDotName,               // the new name is "." or ".."
  kNameTooLong,           // its last component passes 255 bytes
  kNoSuchSubfolder,       // a "/" names a subfolder that does not exist (detail: the folder)
  kTakenOnDisk,           // an item that is not being renamed away has the name (detail: its path)
  kTakenByEarlierRow,     // an earlier row wants the same new name (detail: that row's path)
  kSameItemAsEarlierRow,  // an earlier row renames this very item (detail: that row's path)
  kItemGone,              // nothing is under the old name any more
  kItemReplaced,          // another item is under the old name than the one listed
  kFolderChanged,         // the folder is gone, or is another folder than the one listed
  kSystemError,           // the system refused; `error` says why
};

struct RowNote {
  RowProblem problem = RowProblem::kNone;
  int error = 0;       // the system's error number, where there is one
  std::string detail;  // the other row or item, as bytes
};
// Shared, so that rows refused for one reason can point at one note; replaced, never
// changed in place.
using RowNotePtr = std::shared_ptr<const RowNote>;

// One row as values of its own, as a caller builds it to add it, or copies it out.
// Every text is the bytes exactly as the file system and the user gave them. The title
// is what `path` ends with: the item's name, or the new name that put it where it is.
struct FileEntry {
  std::string title;    // the item's name as it is now on disk
  std::string newName;  // the name Apply would give it, in the folder of `path`
  RowStatus status = RowStatus::kNone;
  std::string path;                 // full path as dropped, or as the last rename left it
  std::int32_t iconIndex = 0;       // entry of the workspace's IconList
  bool isFolder = false;            // the item was a folder (not a link to one) when listed
  platform::ItemIdentity item{};    // the item `path` named when it was listed
  platform::ItemIdentity folder{};  // the folder holding it
  RowNotePtr note{};                // why the row failed, or would fail; null when nothing is known
};

// The rows in display order, kept as columns: a million rows are a million paths and a
// few numbers each, not a million objects with strings of their own. The paths lie one
// after another in one block of bytes, and the title is the end of its path; a new name
// has bytes of its own only while it differs from the title; the status is a code; the
// identity of a folder is kept once for all the rows in it.
//
// Rows are read and changed through `Row` and `ConstRow`, small handles holding the list
// and an index. A view a handle gives is good until the list next changes.
class FileList {
 public:
  class ConstRow {
   public:
    ConstRow(const FileList& list, std::size_t index) : list_(&list), index_(index) {}
    std::string_view title() const { return list_->Title(index_); }
    std::string_view newName() const { return list_->NewName(index_); }
    std::string_view path() const { return list_->Path(index_); }
    // The folder part of the path: what comes before the title.
    std::string_view folderPath() const { return list_->FolderPath(index_); }
    RowStatus status() const { return list_->StatusOf(index_); }
    std::string_view statusText() const { return StatusText(status()); }
    std::int32_t iconIndex() const { return list_->iconIndex_[index_]; }
    bool isFolder() const { return list_->IsFolder(index_); }
    bool hasNewName() const { return list_->HasNewName(index_); }
    const platform::ItemIdentity& item() const { return list_->item_[index_]; }
    const platform::ItemIdentity& folder() const { return list_->FolderOf(index_); }
    const RowNotePtr& note() const { return list_->notes_[list_->noteIndex_[index_]]; }
    std::size_t index() const { return index_; }
    FileEntry Entry() const { return list_->Entry(index_); }

   protected:
    const FileList* list_;
    std::size_t index_;
  };

  class Row : public ConstRow {
   public:
    Row(FileList& list, std::size_t index) : ConstRow(list, index) {}
    void SetNewName(std::string_view name) const { Mutable().SetNewName(index_, name); }
    // The new name back to the title: the row renames nothing.
    void ResetNewName() const { Mutable().ResetNewName(index_); }
    void SetStatus(RowStatus status) const { Mutable().SetStatus(index_, status); }
    // The row's item is now at `folder` + `title`, and the row shows `title`.
    void SetPlace(std::string_view folder, std::string_view title) const {
      Mutable().SetPlace(index_, folder, title);
    }
    // The first `length` bytes of the path become `start`, the title kept.
    void ReplacePathStart(std::size_t length, std::string_view start) const {
      Mutable().ReplacePathStart(index_, length, start);
    }
    void SetNote(const RowNotePtr& note) const { Mutable().SetNote(index_, note); }

   private:
    FileList& Mutable() const { return const_cast<FileList&>(*list_); }
  };

  // Walks the rows in order, handing out a handle for each.
  template <typename List, typename Handle>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Handle;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Handle;
    Iterator() = default;
    Iterator(List* list, std::size_t index) : list_(list), index_(index) {}
    Handle operator*() const { return Handle(*list_, index_); }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++index_;
      return was;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    List* list_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = Iterator<FileList, Row>;
  using const_iterator = Iterator<const FileList, ConstRow>;

  FileList();
  FileList(const FileList&) = default;
  FileList(FileList&&) noexcept = default;
  FileList& operator=(const FileList&) = default;
  FileList& operator=(FileList&&) noexcept = default;
  ~FileList();
  void swap(FileList& other) noexcept { std::swap(*this, other); }

  std::size_t size() const { return pathStart_.size(); }
  bool empty() const { return pathStart_.empty(); }
  Row operator[](std::size_t index) { return Row(*this, index); }
  ConstRow operator[](std::size_t index) const { return ConstRow(*this, index); }
  // As operator[], and std::out_of_range past the end.
  Row at(std::size_t index);
  ConstRow at(std::size_t index) const;
  Row back() { return Row(*this, size() - 1); }
  ConstRow back() const { return ConstRow(*this, size() - 1); }
  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, size()); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

  // Room for `rows` more rows holding `pathBytes` more bytes of path.
  void Reserve(std::size_t rows, std::size_t pathBytes);
  // Room for `bytes` more bytes of new names, so that a preview that knows what it will
  // write grows the names' block once rather than doubling it on the way.
  void ReserveNewNames(std::size_t bytes);
  void clear();
  // Gives back what the list holds beyond what it needs.
  void ShrinkToFit();

  // A new row at the end for the item at `path`, whose last `titleLength` bytes are its
  // title, with the new name the title, no status and no note.
  Row Append(std::string_view path, std::size_t titleLength, std::int32_t iconIndex, bool isFolder,
             const platform::ItemIdentity& item, const platform::ItemIdentity& folder);
  // For an empty list: `block` becomes the list's block of paths as it is, for rows
  // added by AppendAt to point into.
  void AdoptPathBytes(platform::LargeVector<char>&& block);
  // As Append, for a path that lies in the list's block already, at `start`.
  Row AppendAt(std::uint64_t start, std::size_t length, std::size_t titleLength,
               std::int32_t iconIndex, bool isFolder, const platform::ItemIdentity& item,
               const platform::ItemIdentity& folder);
  // A new row at the end holding `entry`; its path must end with its title
  // (std::invalid_argument otherwise).
  Row Append(const FileEntry& entry);
  // Every field of a row, copied out.
  FileEntry Entry(std::size_t index) const;

  // Puts the rows in a new order: row i becomes the row that was at `order[i]`. `order`
  // holds each old index once.
  void Reorder(const std::vector<std::uint32_t>& order);
  // The rows at `a` and `b` trade places.
  void Swap(std::size_t a, std::size_t b);
  // Keeps the rows for which `keep[i]` holds, in their order.
  void KeepRows(const std::vector<bool>& keep);

  // What the list holds, in bytes: its columns and their blocks of text as allocated.
  std::size_t AllocatedBytes() const;

 private:
  static constexpr std::uint32_t kSameAsTitle = 0xFFFFFFFF;
  static constexpr std::uint8_t kStatusBits = 0x07;
  static constexpr std::uint8_t kFolderBit = 0x08;

  std::string_view Path(std::size_t i) const {
    return {pathBytes_.data() + pathStart_[i], pathLength_[i]};
  }
  std::string_view Title(std::size_t i) const {
    return {pathBytes_.data() + pathStart_[i] + pathLength_[i] - titleLength_[i], titleLength_[i]};
  }
  std::string_view FolderPath(std::size_t i) const {
    return {pathBytes_.data() + pathStart_[i], pathLength_[i] - titleLength_[i]};
  }
  bool HasNewName(std::size_t i) const { return newNameLength_[i] != kSameAsTitle; }
  std::string_view NewName(std::size_t i) const {
    if (!HasNewName(i))
      return Title(i);
    return {newNameBytes_.data() + newNameStart_[i], newNameLength_[i]};
  }
  RowStatus StatusOf(std::size_t i) const {
    return static_cast<RowStatus>(flags_[i] & kStatusBits);
  }
  bool IsFolder(std::size_t i) const { return (flags_[i] & kFolderBit) != 0; }
  const platform::ItemIdentity& FolderOf(std::size_t i) const { return folders_[folderIndex_[i]]; }

  void SetNewName(std::size_t i, std::string_view name);
  void ResetNewName(std::size_t i);
  void SetStatus(std::size_t i, RowStatus status) {
    flags_[i] =
        static_cast<std::uint8_t>((flags_[i] & ~kStatusBits) | static_cast<std::uint8_t>(status));
  }
  void SetPlace(std::size_t i, std::string_view folder, std::string_view title);
  void ReplacePathStart(std::size_t i, std::size_t length, std::string_view start);
  // Writes the path anew (it must not be a view of the list) and the new name from
  // scratchName_.
  void SetPath(std::size_t i, std::string_view path, std::size_t titleLength);
  void SetNote(std::size_t i, const RowNotePtr& note);

  // Appends bytes to one of the blocks, where `bytes` may lie in that very block.
  static std::uint64_t AppendBytes(platform::LargeVector<char>& block, std::string_view bytes);
  std::uint32_t FolderIndex(const platform::ItemIdentity& folder);
  // Drops the bytes no row uses any more, once they outweigh those in use.
  void CompactPaths();
  void CompactNewNames();
  void CompactNotes();
  template <typename Move>
  void ForEachColumn(Move&& move);

  // The paths, one after another; a path changed by a rename is written anew at the end.
  platform::LargeVector<char> pathBytes_;
  std::size_t pathBytesUsed_ = 0;  // by the rows' current paths
  platform::LargeVector<std::uint64_t> pathStart_;
  platform::LargeVector<std::uint32_t> pathLength_;
  platform::LargeVector<std::uint32_t> titleLength_;
  // The new names that differ from their titles.
  platform::LargeVector<char> newNameBytes_;
  std::size_t newNameBytesUsed_ = 0;
  // Four bytes a row: the block is kept under 4 GiB (dead bytes are dropped first).
  platform::LargeVector<std::uint32_t> newNameStart_;
  platform::LargeVector<std::uint32_t> newNameLength_;  // kSameAsTitle: the title is the new name
  platform::LargeVector<std::uint8_t> flags_;           // the status, and whether a folder
  platform::LargeVector<std::int32_t> iconIndex_;
  platform::LargeVector<platform::ItemIdentity> item_;
  // The folders of the rows, each once, and where each row's folder is among them.
  platform::LargeVector<platform::ItemIdentity> folders_;
  std::unordered_map<platform::ItemIdentity, std::uint32_t, platform::ItemIdentityHash>
      folderIndexOf_;
  platform::LargeVector<std::uint32_t> folderIndex_;
  // The notes the rows point at; entry 0 is no note.
  std::vector<RowNotePtr> notes_;
  platform::LargeVector<std::uint32_t> noteIndex_;
  // Where notes given lately are, by their address.
  struct RecentNote {
    const RowNote* note = nullptr;
    std::uint32_t index = 0;
  };
  std::array<RecentNote, 256> recentNotes_{};
  // Where a changed path and its row's new name wait while the blocks may move.
  std::string scratchPath_;
  std::string scratchName_;
};

// An icon is opaque to the engine: the window hands out handles and draws them.
using IconHandle = std::uint32_t;

// The list's small images: entries 0 and 1 are the header sort arrows, then one entry
// per added row. It only grows during a run, so every row's iconIndex stays valid.
using IconList = std::vector<IconHandle>;
// Room for `more` entries, growing as the list's columns do.
void ReserveIcons(IconList& icons, std::size_t more);
inline constexpr std::int32_t kSortArrowUp = 0;
inline constexpr std::int32_t kSortArrowDown = 1;

inline constexpr std::string_view kFileCountPrefix = "File Count : ";
std::string FileCountText(std::size_t rowCount);

}  // namespace tamsor
