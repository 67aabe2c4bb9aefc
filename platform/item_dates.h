#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tamsor::platform {

// The dates the date preview can take from an item, as calendar times ready for
// strftime.
struct ItemDates {
  // The last modification in local time (links followed); none when the item cannot be
  // looked at.
  std::optional<std::tm> modified;
  // When the photo was taken: its EXIF DateTimeOriginal, the camera's own clock with no
  // time zone, as written. None for a file without one, one that cannot be read or that
  // the metadata library does not know, and for anything but a regular file. Read by
  // the photo date reader, in a process of its own (`platform/photo_date_reader.h`).
  std::optional<std::tm> taken;
};

// The modification time of the item at `path` in local time (links followed); none
// when it cannot be looked at. The path is used as bytes.
std::optional<std::tm> ReadModifiedDate(const std::string& path);

// `seconds` since 1970 as a local calendar time; none where the system cannot say.
std::optional<std::tm> LocalTimeOf(std::int64_t seconds);

// "2019:07:14 10:20:30", EXIF's form of a date and time; none for anything else,
// including the blanks and zeros some cameras write when their clock was not set.
std::optional<std::tm> ParseExifDateTime(std::string_view text);

}  // namespace tamsor::platform
