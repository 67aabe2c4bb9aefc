#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/item_dates.h"

namespace tamsor::date_reader {

// The most of any file that is handed to the metadata library: the first 64 MiB. A
// camera's file keeps its EXIF near its start; a file that is larger is read as if it
// ended there, so that no file, however large or sparse, is scanned to its end.
inline constexpr off_t kMostBytesRead = off_t{64} << 20;

// The photo's EXIF DateTimeOriginal in the open regular file `fd` of `size` bytes, as
// its 19 bytes ("2019:07:14 10:20:30"); none when it has none that
// `platform::ParseExifDateTime` takes, or the library cannot read the file.
std::optional<std::string> ExifDateOf(int fd, off_t size);

// What a look at `path` finds (links followed): whether there is an item, whether it
// is a regular file, its modification time, and once read, its photo's date.
struct ItemLook {
  bool found = false;
  bool regular = false;
  std::int64_t modifiedSeconds = 0;
  std::optional<std::string> exifDate;
};
ItemLook LookAtItem(const std::string& path);

// Reads the photo's date of the regular file that `look` found at `path` into it. Only
// a regular file is opened: a device or a named pipe in the list never is, and one that
// takes a regular file's place meanwhile is not read.
void ReadPhotoDate(const std::string& path, ItemLook& look);

// LookAtItem in the calling process, as calendar times: what the program did before
// the reader had a process of its own, kept as the benchmark's reference.
platform::ItemDates ReadItemDatesHere(const std::string& path);

}  // namespace tamsor::date_reader
