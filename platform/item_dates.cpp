#include "platform/item_dates.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <vector>

// exiv2 0.27 hands images and streams over in std::auto_ptr, which C++17 deprecates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace tamsor::platform {
namespace {

// A file up to this size is read whole with one call and parsed from memory: the
// library, given a path, opens a file three times to learn its type and read it. A
// larger file (a camera's own) is left to the library, which reads only what it needs.
constexpr off_t kReadWhole = 256 * 1024;

std::optional<std::tm> LocalTime(const struct stat& st) {
  std::tm local{};
  const std::time_t seconds = st.st_mtim.tv_sec;
  if (localtime_r(&seconds, &local) == nullptr)
    return std::nullopt;
  return local;
}

// The decimal number of `count` digits at `at`; false when one of them is not a digit.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The library's messages about odd files would go to the error stream of a desktop
// program; what matters here is only whether a date was found.
void QuietenLibrary() {
  static const bool quiet = [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    // HEIF and the other ISO media files are read only when asked for.
    Exiv2::enableBMFF(true);
    return true;
  }();
  (void)quiet;
}

std::optional<std::tm> TakenIn(Exiv2::Image& image) {
  static const Exiv2::ExifKey kTaken("Exif.Photo.DateTimeOriginal");
  image.readMetadata();
  const Exiv2::ExifData& exif = image.exifData();
  const auto entry = exif.findKey(kTaken);
  if (entry == exif.end())
    return std::nullopt;
  return ParseExifDateTime(entry->toString());
}

// The photo's date from the open regular file `fd` of `size` bytes at `path`.
std::optional<std::tm> PhotoTaken(int fd, off_t size, const std::string& path) {
  QuietenLibrary();
  // A file the library cannot parse is one without a date; it reports that by throwing
  // its own errors and, for some damaged files, the standard library's.
  try {
    if (size > kReadWhole)
      return TakenIn(*Exiv2::ImageFactory::open(Exiv2::BasicIo::AutoPtr(new Exiv2::FileIo(path))));
    thread_local std::vector<Exiv2::byte> buffer;
    buffer.resize(static_cast<std::size_t>(size));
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
    return TakenIn(*Exiv2::ImageFactory::open(buffer.data(), static_cast<long>(got)));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

ItemDates ReadItemDates(const std::string& path, bool photo) {
  ItemDates dates;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return dates;
  dates.modified = LocalTime(st);
  // Only a regular file can be a photo: a device or a named pipe in the list is never
  // opened, and one that takes a regular file's place meanwhile is not read.
  if (!photo || !S_ISREG(st.st_mode))
    return dates;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return dates;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    dates.taken = PhotoTaken(fd, st.st_size, path);
  ::close(fd);
  return dates;
}

std::optional<std::tm> ParseExifDateTime(std::string_view text) {
  // "YYYY:MM:DD HH:MM:SS", perhaps followed by the terminating zero or blanks.
  if (text.size() < 19 || text[4] != ':' || text[7] != ':' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) ||
      !ReadDigits(text, 8, 2, day) || !ReadDigits(text, 11, 2, hour) ||
      !ReadDigits(text, 14, 2, minute) || !ReadDigits(text, 17, 2, second)) {
    return std::nullopt;
  }
  for (const char rest : text.substr(19)) {
    if (rest != '\0' && rest != ' ')
      return std::nullopt;
  }
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) || hour > 23 ||
      minute > 59 || second > 60) {
    return std::nullopt;
  }
  std::tm taken{};
  taken.tm_year = year - 1900;
  taken.tm_mon = month - 1;
  taken.tm_mday = day;
  taken.tm_hour = hour;
  taken.tm_min = minute;
  taken.tm_sec = second;
  taken.tm_isdst = -1;
  // The weekday and the day of the year, for strftime's %a and %j, from the calendar
  // alone: the camera's clock has no time zone.
  std::tm midnight = taken;
  midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
  timegm(&midnight);
  taken.tm_wday = midnight.tm_wday;
  taken.tm_yday = midnight.tm_yday;
  return taken;
}

}  // namespace tamsor::platform

#pragma GCC diagnostic pop
