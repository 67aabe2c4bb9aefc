#include "tests/support/photo_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

namespace tamsor::test {
namespace {

// Numbers in the TIFF structure inside the EXIF segment follow its byte order.
class TiffWriter {
 public:
  explicit TiffWriter(bool bigEndian) : bigEndian_(bigEndian) {}

  void U16(std::uint16_t value) { Put(value, 2); }
  void U32(std::uint32_t value) { Put(value, 4); }
  void Bytes(const std::string& bytes) { out_ += bytes; }
  std::uint32_t offset() const { return static_cast<std::uint32_t>(out_.size()); }
  const std::string& bytes() const { return out_; }

 private:
  void Put(std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
      const int shift = bigEndian_ ? 8 * (size - 1 - i) : 8 * i;
      out_ += static_cast<char>((value >> shift) & 0xFF);
    }
  }

  bool bigEndian_;
  std::string out_;
};

constexpr std::uint16_t kExifIfdPointer = 0x8769;
constexpr std::uint16_t kDateTimeOriginal = 0x9003;
constexpr std::uint16_t kTypeAscii = 2;
constexpr std::uint16_t kTypeLong = 4;

// The TIFF structure: IFD0 with one entry, the pointer to the EXIF IFD, which holds
// DateTimeOriginal (or nothing), its text stored after the IFD.
std::string TiffStructure(const PhotoExif& exif) {
  TiffWriter tiff(exif.bigEndian);
  tiff.Bytes(exif.bigEndian ? "MM" : "II");
  tiff.U16(42);
  tiff.U32(8);  // IFD0 follows the header
  // IFD0: one entry of 12 bytes and the zero offset of the next IFD.
  const std::uint32_t exifIfd = 8 + 2 + 12 + 4;
  tiff.U16(1);
  tiff.U16(kExifIfdPointer);
  tiff.U16(kTypeLong);
  tiff.U32(1);
  tiff.U32(exifIfd);
  tiff.U32(0);
  // The EXIF IFD.
  if (!exif.dateTimeOriginal) {
    tiff.U16(0);
    tiff.U32(0);
    return tiff.bytes();
  }
  const std::string text = *exif.dateTimeOriginal + '\0';
  tiff.U16(1);
  tiff.U16(kDateTimeOriginal);
  tiff.U16(kTypeAscii);
  tiff.U32(static_cast<std::uint32_t>(text.size()));
  tiff.U32(exifIfd + 2 + 12 + 4);  // the text follows the IFD
  tiff.U32(0);
  tiff.Bytes(text);
  return tiff.bytes();
}

// A marker segment: the marker, then the length of what follows counting itself.
std::string Segment(unsigned char marker, const std::string& body) {
  const std::size_t length = body.size() + 2;
  std::string segment = {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                         static_cast<char>(length & 0xFF)};
  return segment + body;
}

// One 8 x 8 block of mid grey: every coefficient zero. Both Huffman tables hold one code,
// "0": for the DC difference of size 0 and for the end of the block.
std::string GreyImage() {
  std::string image;
  image += Segment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));          // DQT 0
  image += Segment(0xC0, std::string("\x08\x00\x08\x00\x08\x01\x01\x11\x00", 9));  // SOF0
  const std::string oneCode = std::string("\x01", 1) + std::string(15, '\0') + '\0';
  image += Segment(0xC4, '\x00' + oneCode);                            // DHT: DC table 0
  image += Segment(0xC4, '\x10' + oneCode);                            // DHT: AC table 0
  image += Segment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));  // SOS
  // The bits 0 (DC size 0) and 0 (end of block), padded with ones; then EOI.
  image += std::string("\x3F\xFF\xD9", 3);
  return image;
}

void BigEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

std::string NestedHeifBytes(int depth) {
  const auto boxes = static_cast<std::uint32_t>(depth);
  std::string file;
  BigEndian32(file, 20);  // ftyp: the brand of a HEIF picture
  file += "ftypheic";
  BigEndian32(file, 0);
  file += "mif1";
  BigEndian32(file, 12 + 8 * boxes);  // meta, a full box: version and flags, then its boxes
  file += "meta";
  BigEndian32(file, 0);
  for (std::uint32_t i = 0; i < boxes; ++i) {
    BigEndian32(file, 8 * (boxes - i));  // each box holds the ones after it
    file += "iprp";
  }
  return file;
}

std::string LoopingTiffBytes(bool bigEndian) {
  TiffWriter tiff(bigEndian);
  tiff.Bytes(bigEndian ? "MM" : "II");
  tiff.U16(42);
  tiff.U32(8);
  tiff.U16(1);
  tiff.U16(kExifIfdPointer);
  tiff.U16(kTypeLong);
  tiff.U32(1);
  tiff.U32(8);  // the EXIF IFD is IFD0
  tiff.U32(8);  // and so is the next IFD
  return tiff.bytes();
}

std::string TruncatedTiffBytes(bool bigEndian) {
  TiffWriter tiff(bigEndian);
  tiff.Bytes(bigEndian ? "MM" : "II");
  tiff.U16(42);
  tiff.U32(8);
  tiff.U16(0xFFFF);
  tiff.U16(kDateTimeOriginal);
  tiff.U16(kTypeAscii);
  tiff.U32(0x80000000);
  tiff.U32(0x7FFFFFF0);
  return tiff.bytes();
}

std::string JpegWithTiff(const std::string& tiff) {
  return "\xFF\xD8" + Segment(0xE1, std::string("Exif\0\0", 6) + tiff) + GreyImage();
}

std::string JpegBytes(const std::optional<PhotoExif>& exif) {
  std::string jpeg = "\xFF\xD8";  // SOI
  if (exif)
    jpeg += Segment(0xE1, std::string("Exif\0\0", 6) + TiffStructure(*exif));
  return jpeg + GreyImage();
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && written;
}

}  // namespace tamsor::test
