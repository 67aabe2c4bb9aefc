#pragma once

// Small real JPEG files with EXIF, written byte by byte: the tests and the benchmark make
// their photos with these, so that the photo date is read from files as a camera
// writes them. No test framework and no Qt.
#include <optional>
#include <string>

namespace tamsor::test {

struct PhotoExif {
  // The EXIF DateTimeOriginal text, as a camera writes it ("2019:07:14 10:20:30"); the
  // file has an EXIF segment without that entry when there is none.
  std::optional<std::string> dateTimeOriginal;
  bool bigEndian = false;  // "MM" byte order, as some cameras write it; else "II"
};

// An 8 x 8 grey baseline JPEG: its EXIF segment first when `exif` is given, then the
// quantisation and Huffman tables, the frame, the scan and its end. Any JPEG decoder
// reads it.
std::string JpegBytes(const std::optional<PhotoExif>& exif);

// Writes `bytes` as the file at `path`; false when that fails.
bool WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace tamsor::test
