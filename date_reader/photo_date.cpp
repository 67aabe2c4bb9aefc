#include "date_reader/photo_date.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <vector>

#include "platform/photo_date_protocol.h"

// exiv2 0.27 hands images and streams over in std::auto_ptr, which C++17 deprecates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace tamsor::date_reader {
namespace {

// A file up to this size is read with one call into a buffer kept from file to file;
// a larger one is mapped, and the library reads only the pages it looks at.
constexpr off_t kReadWhole = 256 * 1024;

// The library's messages about odd files would go nowhere useful; what matters is only
// whether a date was found.
void QuietenLibrary() {
  static const bool quiet = [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    // HEIF and the other ISO media files are read only when asked for.
    Exiv2::enableBMFF(true);
    return true;
  }();
  (void)quiet;
}

std::optional<std::string> DateIn(const Exiv2::byte* bytes, std::size_t size) {
  static const Exiv2::ExifKey kTaken("Exif.Photo.DateTimeOriginal");
  Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(bytes, static_cast<long>(size));
  image->readMetadata();
  const Exiv2::ExifData& exif = image->exifData();
  const auto entry = exif.findKey(kTaken);
  if (entry == exif.end())
    return std::nullopt;
  std::string text = entry->toString();
  if (!platform::ParseExifDateTime(text))
    return std::nullopt;
  text.resize(platform::photo_protocol::kExifDateBytes);
  return text;
}

std::optional<std::string> ReadWhole(int fd, std::size_t size) {
  thread_local std::vector<Exiv2::byte> buffer;
  buffer.resize(size);
  std::size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  if (got == 0)
    return std::nullopt;
  return DateIn(buffer.data(), got);
}

std::optional<std::string> ReadMapped(int fd, std::size_t size) {
  void* const mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED)
    return std::nullopt;
  struct Unmap {
    void* at;
    std::size_t size;
    ~Unmap() { ::munmap(at, size); }
  } unmap{mapped, size};
  return DateIn(static_cast<const Exiv2::byte*>(mapped), size);
}

}  // namespace

std::optional<std::string> ExifDateOf(int fd, off_t size) {
  QuietenLibrary();
  const off_t bytes = std::min(size, kMostBytesRead);
  if (bytes <= 0)
    return std::nullopt;
  // A file the library cannot parse is one without a date; it reports that by throwing
  // its own errors and, for some damaged files, the standard library's (running out of
  // memory under the reader's limit among them).
  try {
    if (bytes <= kReadWhole)
      return ReadWhole(fd, static_cast<std::size_t>(bytes));
    return ReadMapped(fd, static_cast<std::size_t>(bytes));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

ItemLook LookAtItem(const std::string& path) {
  ItemLook look;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return look;
  look.found = true;
  look.regular = S_ISREG(st.st_mode);
  look.modifiedSeconds = st.st_mtim.tv_sec;
  return look;
}

void ReadPhotoDate(const std::string& path, ItemLook& look) {
  if (!look.regular)
    return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    look.exifDate = ExifDateOf(fd, st.st_size);
  ::close(fd);
}

platform::ItemDates ReadItemDatesHere(const std::string& path) {
  ItemLook look = LookAtItem(path);
  ReadPhotoDate(path, look);
  platform::ItemDates dates;
  if (!look.found)
    return dates;
  dates.modified = platform::LocalTimeOf(look.modifiedSeconds);
  if (look.exifDate)
    dates.taken = platform::ParseExifDateTime(*look.exifDate);
  return dates;
}

}  // namespace tamsor::date_reader

#pragma GCC diagnostic pop
