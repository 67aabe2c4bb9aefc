#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/item_identity.h"

namespace tamsor {

// The five status texts a row can show. Nothing decides by them; they tell the user.
inline constexpr std::string_view kStatusNone = "";
inline constexpr std::string_view kStatusReady = "Ready";
inline constexpr std::string_view kStatusSuccess = "Success";
inline constexpr std::string_view kStatusFail = "Fail";
inline constexpr std::string_view kStatusSkip = "Skip";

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

// One row. Every text is the bytes exactly as the file system and the user gave them.
struct FileEntry {
  std::string title;              // the item's name as it is now on disk
  std::string newName;            // the name Apply would give it, in the folder of `path`
  std::string status;             // one of the five status texts
  std::string path;               // full path as dropped, or as the last successful rename left it
  std::int32_t iconIndex = 0;     // entry of the workspace's IconList
  bool isFolder = false;          // the item was a folder (not a link to one) when listed
  platform::ItemIdentity item{};  // the item `path` named when it was listed
  platform::ItemIdentity folder{};  // the folder holding it
  // Why the row failed, or what would make Apply fail it; null when nothing is known.
  // Shared, so that copying rows stays cheap; replaced, never changed in place.
  std::shared_ptr<const RowNote> note{};
};

// The rows in display order.
using FileList = std::vector<FileEntry>;

// An icon is opaque to the engine: the window hands out handles and draws them.
using IconHandle = std::uint32_t;

// The list's small images: entries 0 and 1 are the header sort arrows, then one entry
// per added row. It only grows during a run, so every row's iconIndex stays valid.
using IconList = std::vector<IconHandle>;
inline constexpr std::int32_t kSortArrowUp = 0;
inline constexpr std::int32_t kSortArrowDown = 1;

inline constexpr std::string_view kFileCountPrefix = "File Count : ";
std::string FileCountText(std::size_t rowCount);

}  // namespace tamsor
