#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor {

// The five status texts a row can show. Nothing decides by them; they tell the user.
inline constexpr std::string_view kStatusNone = "";
inline constexpr std::string_view kStatusReady = "Ready";
inline constexpr std::string_view kStatusSuccess = "Success";
inline constexpr std::string_view kStatusFail = "Fail";
inline constexpr std::string_view kStatusSkip = "Skip";

// One row. Every text is the bytes exactly as the file system and the user gave them.
struct FileEntry {
  std::string title;           // the item's name as it is now on disk
  std::string newName;         // the name Apply would give it, in the folder of `path`
  std::string status;          // one of the five status texts
  std::string path;            // full path as dropped, or as the last successful rename left it
  std::int32_t iconIndex = 0;  // entry of the workspace's IconList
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
