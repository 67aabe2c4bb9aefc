// The date preview with a date of each item's own: the strftime format, the photo's
// date from real JPEG files, the modification date where a photo has none, and the
// count of both in the status bar.
#include "transforms/item_date.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"
#include "tests/support/photo_files.h"
#include "tests/support/temp_dir.h"
#include "transforms/add_text.h"

namespace tamsor::test {
namespace {

std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  time.tm_wday = 0;
  time.tm_isdst = -1;
  return time;
}

TEST(FormatDate, WritesTheTimeInTheGivenForm) {
  const std::tm taken = At(2019, 7, 14, 9, 5, 3);
  const struct {
    std::string format;
    std::string expected;
  } cases[] = {
      {kDefaultDateFormat, "_2019-07-14"},
      {"_%Y%m%d_%H%M", "_20190714_0905"},
      {"%H.%M.%S", "09.05.03"},
      {" (%d %%)", " (14 %)"},
      {"no fields", "no fields"},
      {"\xEC\xB4\xAC\xEC\x98\x81 %y", "\xEC\xB4\xAC\xEC\x98\x81 19"},  // bytes as typed
      {std::string(500, 'x') + "%Y", std::string(500, 'x') + "2019"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDate(taken, c.format), c.expected) << c.format;
}

class ItemDateTest : public EngineTest {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    savedZone_ = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
    ::setenv("TZ", "KST-9", 1);  // Korean time, UTC+9 all year
    ::tzset();
  }
  void TearDown() override {
    if (savedZone_) {
      ::setenv("TZ", savedZone_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

  // A file or folder whose modification time is 2021-03-04 20:00 UTC: 2021-03-05 05:00
  // in Korea.
  std::string Modified(const std::string& path) {
    const timespec times[2] = {{1614888000, 0}, {1614888000, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    return path;
  }
  std::string Photo(const std::string& name, std::optional<PhotoExif> exif) {
    EXPECT_TRUE(WriteBytes(dir / name, JpegBytes(exif)));
    return Modified(dir / name);
  }

  void RunDate(DateSource source, const std::string& format) {
    inputs.dateSource = source;
    inputs.addedText = format;
    Run(operation::kPreviewAddDate);
  }

  TempDir dir;

 private:
  std::optional<std::string> savedZone_;
};

TEST_F(ItemDateTest, PhotoDatesFallBackToTheModificationDateAndAreCounted) {
  Drop({
      Photo("IMG_1.jpg", PhotoExif{"2019:07:14 10:20:30", false}),
      Photo("IMG_2.JPG", PhotoExif{"2019:07:15 08:00:00", true}),
      Photo("scan.jpg", PhotoExif{std::nullopt, false}),
      Modified(dir.WriteFile("notes.txt")),
      Modified(dir.MakeDir("Holiday")),
      dir / "gone.jpg",
  });
  workspace.fileList[5].SetNewName("renamed.jpg");
  RunDate(DateSource::kPhoto, "_%Y%m%d_%H%M");
  EXPECT_EQ(NewNames(),
            (std::vector<std::string>{
                "IMG_1_20190714_1020.jpg", "IMG_2_20190715_0800.JPG", "scan_20210305_0500.jpg",
                "notes_20210305_0500.txt", "Holiday_20210305_0500",
                "renamed.jpg",  // nothing to read: left as it was
            }));
  EXPECT_EQ(Statuses(),
            (std::vector<std::string>{"Ready", "Ready", "Ready", "Ready", "Ready", "Ready"}));
  EXPECT_EQ(host.status,
            "Add photo date - 3 of 6 had no photo date and took the date modified, 1 of 6 had no "
            "date and were left as they were");
  // The dates were read inside the operation, with the progress bar.
  EXPECT_EQ(host.statusHistory.at(host.statusHistory.size() - 2), "Reading dates...Please wait");
  EXPECT_EQ(host.progressMaximum, 6);
  EXPECT_EQ(host.progressPosition, 6);
}

TEST_F(ItemDateTest, ModificationDatesAreLocalAndStackOnTheNewNames) {
  Drop({Photo("IMG_1.jpg", PhotoExif{"2019:07:14 10:20:30", false}),
        Modified(dir.WriteFile("archive.tar.gz"))});
  inputs.addedText = "_v2";
  Run(operation::kPreviewAddTail);
  RunDate(DateSource::kModified, kDefaultDateFormat);
  EXPECT_EQ(NewNames(),
            (std::vector<std::string>{"IMG_1_v2_2021-03-05.jpg", "archive.tar_v2_2021-03-05.gz"}));
  EXPECT_EQ(host.status, "Add date modified");
}

TEST_F(ItemDateTest, AnEmptyFormatChangesNoNameAndEveryPhotoWithADateCountsAsFound) {
  Drop({Photo("IMG_1.jpg", PhotoExif{"2019:07:14 10:20:30", false})});
  RunDate(DateSource::kPhoto, "");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"IMG_1.jpg"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{""}));
  EXPECT_EQ(host.status, "Add photo date");
}

TEST_F(ItemDateTest, TodaysDateIsTheDialogsTextAsBefore) {
  Drop({Photo("IMG_1.jpg", PhotoExif{"2019:07:14 10:20:30", false})});
  const std::string statusBefore = host.status;
  RunDate(DateSource::kToday, DateText(2010, 3, 5));
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"IMG_1_2010-03-05.jpg"}));
  EXPECT_EQ(host.status, statusBefore);  // no text of its own, as ever
}

}  // namespace
}  // namespace tamsor::test
