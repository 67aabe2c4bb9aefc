// The dates of an item: its modification time in local time, and its photo's EXIF
// DateTimeOriginal, read by the photo date reader of the build tree (exiv2, in a
// process of its own) from small real JPEG files made here.
#include "platform/item_dates.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/photo_date_reader.h"
#include "tests/support/photo_files.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

using platform::ItemDates;
using platform::ParseExifDateTime;
using platform::ReadModifiedDate;

// The dates of `paths` as the reader answers them, in order.
std::vector<ItemDates> ReadPhotoDates(const std::vector<std::string>& paths) {
  platform::PhotoDateReader reader(TAMSOR_DATE_READER, nullptr);
  for (const std::string& path : paths)
    reader.Ask(path);
  std::vector<ItemDates> dates;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const platform::PhotoDateAnswer answer = reader.Next();
    EXPECT_FALSE(answer.stopped || answer.noReader) << paths[i];
    dates.push_back(answer.dates);
  }
  return dates;
}

// Year, month, day, hour, minute, second of a calendar time, as text: "2019-07-14 10:20:30".
std::string Shown(const std::optional<std::tm>& time) {
  if (!time)
    return "none";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &*time);
  return text;
}

// Korean time all year round (UTC+9, no summer time), so that the local date of a
// modification differs from its date in UTC when the test sets it.
class KoreanTime : public testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    saved_ = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
    ::setenv("TZ", "KST-9", 1);
    ::tzset();
  }
  void TearDown() override {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

  // Sets the modification time of `path` to 2021-03-04 20:00:00 UTC, which is
  // 2021-03-05 05:00:00 in Korea.
  static void SetModified(const std::string& path) {
    const timespec times[2] = {{1614888000, 0}, {1614888000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  }
  static constexpr const char* kModifiedLocal = "2021-03-05 05:00:00";

  TempDir dir;

 private:
  std::optional<std::string> saved_;
};

TEST(ExifDateTime, ReadsOnlyWhatACameraWritesForASetClock) {
  const struct {
    std::string text;
    const char* expected;
  } cases[] = {
      {"2019:07:14 10:20:30", "2019-07-14 10:20:30"},
      {std::string("2019:07:14 10:20:30\0", 20), "2019-07-14 10:20:30"},
      {"2019:07:14 10:20:30  ", "2019-07-14 10:20:30"},
      {"2024:02:29 23:59:60", "2024-02-29 23:59:60"},  // a leap day, a leap second
      {"2023:02:29 12:00:00", "none"},                 // no leap year
      {"2019:04:31 12:00:00", "none"},
      {"0000:00:00 00:00:00", "none"},  // a camera whose clock was never set
      {"    :  :     :  :  ", "none"},
      {"2019-07-14 10:20:30", "none"},
      {"2019:07:14 24:00:00", "none"},
      {"2019:13:01 10:20:30", "none"},
      {"2019:07:14 10:20", "none"},
      {"2019:07:14 10:20:30 +09:00", "none"},
      {"", "none"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Shown(ParseExifDateTime(c.text)), c.expected) << c.text;
}

TEST(ExifDateTime, GivesTheWeekdayAndDayOfTheYearForStrftime) {
  const std::optional<std::tm> taken = ParseExifDateTime("2019:07:14 10:20:30");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->tm_wday, 0);    // a Sunday
  EXPECT_EQ(taken->tm_yday, 194);  // 31+28+31+30+31+30 + 14 - 1
}

TEST_F(KoreanTime, PhotoDatesComeFromTheExifOfRealJpegFiles) {
  const struct {
    const char* name;
    std::optional<PhotoExif> exif;
    std::string trailer;  // bytes after the image's end: a large file is read by the library
    const char* taken;
  } cases[] = {
      {"intel.jpg", PhotoExif{"2019:07:14 10:20:30", false}, "", "2019-07-14 10:20:30"},
      {"motorola.jpg", PhotoExif{"2020:01:02 03:04:05", true}, "", "2020-01-02 03:04:05"},
      {"large.jpg", PhotoExif{"2018:12:31 23:59:59", false}, std::string(300 * 1024, '\0'),
       "2018-12-31 23:59:59"},
      {"no date.jpg", PhotoExif{std::nullopt, false}, "", "none"},
      {"unset clock.jpg", PhotoExif{"0000:00:00 00:00:00", true}, "", "none"},
      {"no exif.jpg", std::nullopt, "", "none"},
      {"\xB0\xA1\xFF.jpg", PhotoExif{"2017:05:06 07:08:09", false}, "", "2017-05-06 07:08:09"},
  };
  std::vector<std::string> paths;
  for (const auto& c : cases) {
    paths.push_back(dir / c.name);
    ASSERT_TRUE(WriteBytes(paths.back(), JpegBytes(c.exif) + c.trailer));
    SetModified(paths.back());
  }
  const std::vector<ItemDates> dates = ReadPhotoDates(paths);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Shown(dates[i].taken), cases[i].taken) << cases[i].name;
    EXPECT_EQ(Shown(dates[i].modified), kModifiedLocal) << cases[i].name;
  }
}

TEST_F(KoreanTime, WhatIsNoPhotoHasOnlyItsModificationDate) {
  const std::string photo = JpegBytes(PhotoExif{"2019:07:14 10:20:30", false});
  const std::string paths[] = {
      dir.WriteFile("notes.txt", "not a picture"),
      dir.WriteFile("cut.jpg", photo.substr(0, 30)),  // cut off inside its EXIF segment
      dir.WriteFile("empty.jpg", ""),
      dir.MakeDir("Holiday.jpg"),
  };
  const std::string pipe = dir / "pipe.jpg";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // reading it must not wait for a writer
  const std::vector<std::string> all = {paths[0], paths[1], paths[2], paths[3], pipe};
  for (const std::string& path : all)
    SetModified(path);
  const std::vector<ItemDates> dates = ReadPhotoDates(all);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(Shown(dates[i].taken), "none") << all[i];
    EXPECT_EQ(Shown(dates[i].modified), kModifiedLocal) << all[i];
  }
}

TEST_F(KoreanTime, AnItemThatCannotBeLookedAtHasNoDate) {
  ASSERT_TRUE(WriteBytes(dir / "a.jpg", JpegBytes(PhotoExif{"2019:07:14 10:20:30", false})));
  const std::vector<std::string> paths = {
      dir / "gone.jpg", dir.WriteFile("file") + "/x.jpg",
      dir / std::string(5000, 'x'),             // longer than the system takes
      std::string(dir / "a.jpg") + '\0' + "b",  // not a.jpg: no path holds a zero byte
  };
  const std::vector<ItemDates> dates = ReadPhotoDates(paths);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_FALSE(dates[i].modified) << i;
    EXPECT_FALSE(dates[i].taken) << i;
    EXPECT_FALSE(ReadModifiedDate(paths[i])) << i;
  }
}

TEST_F(KoreanTime, TheModificationDateAloneIsReadInProcess) {
  const std::string path = dir / "a.jpg";
  ASSERT_TRUE(WriteBytes(path, JpegBytes(PhotoExif{"2019:07:14 10:20:30", false})));
  SetModified(path);
  EXPECT_EQ(Shown(ReadModifiedDate(path)), kModifiedLocal);
}

}  // namespace
}  // namespace tamsor::test
