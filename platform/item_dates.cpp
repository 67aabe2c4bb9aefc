#include "platform/item_dates.h"

#include <sys/stat.h>

namespace tamsor::platform {
namespace {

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

}  // namespace

std::optional<std::tm> LocalTimeOf(std::int64_t seconds) {
  std::tm local{};
  const auto time = static_cast<std::time_t>(seconds);
  if (localtime_r(&time, &local) == nullptr)
    return std::nullopt;
  return local;
}

std::optional<std::tm> ReadModifiedDate(const std::string& path) {
  // A zero byte would end the path early, at another item's name.
  struct stat st {};
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &st) != 0)
    return std::nullopt;
  return LocalTimeOf(st.st_mtim.tv_sec);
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
