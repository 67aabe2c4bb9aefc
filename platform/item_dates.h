#pragma once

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
  // the metadata library does not know, and for anything but a regular file.
  std::optional<std::tm> taken;
};

// Reads the modification time of the item at `path`, and with `photo` also the date the
// photo was taken, from its metadata through the exiv2 library (JPEG, TIFF, HEIF and the
// camera raw formats it reads). The path is used as bytes.
ItemDates ReadItemDates(const std::string& path, bool photo);

// "2019:07:14 10:20:30", EXIF's form of a date and time; none for anything else,
// including the blanks and zeros some cameras write when their clock was not set.
std::optional<std::tm> ParseExifDateTime(std::string_view text);

}  // namespace tamsor::platform
