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

// Hostile files, made to break a metadata reader, each a few bytes to a megabyte.

// A HEIF file whose meta box holds `depth` item property boxes ("iprp"), each inside
// the one before: a reader that follows them costs memory and time beyond any bound
// (100,000 of them grew a reader in process to 10 GB).
std::string NestedHeifBytes(int depth);

// A TIFF structure whose IFDs loop: IFD0's EXIF pointer and its next-IFD offset both
// point back at IFD0 itself.
std::string LoopingTiffBytes(bool bigEndian);

// A TIFF structure cut short: IFD0 claims 65,535 entries, and its one entry's value
// claims 2^31 bytes far past the end of the file.
std::string TruncatedTiffBytes(bool bigEndian);

// A JPEG whose EXIF segment holds `tiff` (one of the structures above) in place of
// a camera's.
std::string JpegWithTiff(const std::string& tiff);

// Writes `bytes` as the file at `path`; false when that fails.
bool WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace tamsor::test
