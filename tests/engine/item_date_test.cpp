// The date preview with a date of each item's own: the strftime format, the photo's
// date from real JPEG files through the photo date reader, the modification date where
// a photo has none or cannot be read (hostile files among them), and the count of each
// in the status bar.
#include "transforms/item_date.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <regex>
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

// The most this process has had resident since the last reset, in KiB; -1 when unknown.
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:"))
      return std::stol(line.substr(6));
  }
  return -1;
}

bool ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i)
    repeated += text;
  return repeated;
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
  std::string Hostile(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(WriteBytes(dir / name, bytes));
    return Modified(dir / name);
  }

  // The rows that took the date modified, whether they had no photo date or could not
  // be read in time, from the status text; -1 when it says anything else.
  static int FellBackAndStopped(const std::string& status) {
    static const std::regex kSummary(
        "Add date taken - (?:([0-9]+) of [0-9]+ had no photo date and took the date modified)?"
        "(?:, )?(?:([0-9]+) of [0-9]+ could not be read in time and took the date modified)?");
    std::smatch match;
    if (!std::regex_match(status, match, kSummary))
      return -1;
    return (match[1].matched ? std::stoi(match[1]) : 0) +
           (match[2].matched ? std::stoi(match[2]) : 0);
  }

  void RunDate(DateSource source, const std::string& format) {
    inputs.dateSource = source;
    inputs.addedText = format;
    Run({OperationCode::kPreviewAddDate});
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
            "Add date taken - 3 of 6 had no photo date and took the date modified, 1 of 6 had no "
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
  Run({OperationCode::kPreviewAddTail});
  RunDate(DateSource::kModified, kDefaultDateFormat);
  EXPECT_EQ(NewNames(),
            (std::vector<std::string>{"IMG_1_v2_2021-03-05.jpg", "archive.tar_v2_2021-03-05.gz"}));
  EXPECT_EQ(host.status, "Add date modified");
}

TEST_F(ItemDateTest, AFormatThatGivesNoTextSaysSoInsteadOfAddingDates) {
  const struct {
    DateSource source;
    std::string format;
    std::string status;
  } cases[] = {
      {DateSource::kPhoto, "", "Add date taken - the format gave no text, so no name was changed"},
      // A date and time 10,000 times over: more than strftime is given room for, so it
      // writes nothing.
      {DateSource::kPhoto, Repeated("%c", 10'000),
       "Add date taken - the format gave no text, so no name was changed"},
      {DateSource::kModified, "",
       "Add date modified - the format gave no text, so no name was changed"},
  };
  Drop({Photo("IMG_1.jpg", PhotoExif{"2019:07:14 10:20:30", false}),
        Modified(dir.WriteFile("notes.txt")), dir / "gone.jpg"});
  for (const auto& c : cases) {
    RunDate(c.source, c.format);
    EXPECT_EQ(NewNames(), (std::vector<std::string>{"IMG_1.jpg", "notes.txt", "gone.jpg"}));
    EXPECT_EQ(Statuses(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(host.status, c.status);
  }
}

TEST_F(ItemDateTest, RowsWhoseDateTheFormatMakesNoTextOfAreCounted) {
  // The month's name 8,200 times: room enough for "May" each time, not for "September".
  const std::string format = Repeated("%B", 8'200);
  Drop({Photo("IMG_5.jpg", PhotoExif{"2019:05:14 10:20:30", false}),
        Photo("IMG_9.jpg", PhotoExif{"2019:09:14 10:20:30", false})});
  RunDate(DateSource::kPhoto, format);
  EXPECT_EQ(NewNames(),
            (std::vector<std::string>{"IMG_5" + Repeated("May", 8'200) + ".jpg", "IMG_9.jpg"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", ""}));
  EXPECT_EQ(host.status,
            "Add date taken - 1 of 2 got no text from the format and were left as they were");
}

// 10,000 nested boxes took a reader in process 2.4 s, 100,000 grew it to 10 GB; the
// zeros after a JPEG header are a sparse file of 300 MB, scanned to its end in process.
TEST_F(ItemDateTest, HostileFilesTakeTheDateModifiedAndThePhotosBesideThemKeepTheirs) {
  const std::string zeros = Hostile("zeros.jpg", "\xFF\xD8");  // the start of a JPEG
  ASSERT_EQ(::truncate(zeros.c_str(), off_t{300} << 20), 0);
  Modified(zeros);
  Drop({
      Photo("IMG_1.jpg", PhotoExif{"2019:07:14 10:20:30", false}),
      Hostile("nested-100000.heic", NestedHeifBytes(100'000)),
      Hostile("nested-10000.heic", NestedHeifBytes(10'000)),
      Photo("IMG_2.jpg", PhotoExif{"2019:07:15 08:00:00", true}),
      zeros,
      Hostile("loop.jpg", JpegWithTiff(LoopingTiffBytes(false))),
      Hostile("loop.tif", LoopingTiffBytes(true)),
      Hostile("cut.jpg", JpegWithTiff(TruncatedTiffBytes(true))),
      Hostile("cut.tif", TruncatedTiffBytes(false)),
      Photo("IMG_3.jpg", PhotoExif{"2019:07:16 12:00:00", false}),
  });
  ASSERT_TRUE(ResetPeakResident());
  const long residentBefore = PeakResidentKiB();
  RunDate(DateSource::kPhoto, "_%Y%m%d_%H%M");
  // Whatever the library took, it took in the reader's process, never in this one.
  EXPECT_LT(PeakResidentKiB() - residentBefore, 64 * 1024);
  EXPECT_EQ(NewNames(), (std::vector<std::string>{
                            "IMG_1_20190714_1020.jpg",
                            "nested-100000_20210305_0500.heic",
                            "nested-10000_20210305_0500.heic",
                            "IMG_2_20190715_0800.jpg",
                            "zeros_20210305_0500.jpg",
                            "loop_20210305_0500.jpg",
                            "loop_20210305_0500.tif",
                            "cut_20210305_0500.jpg",
                            "cut_20210305_0500.tif",
                            "IMG_3_20190716_1200.jpg",
                        }));
  // Each of the seven either has no photo date the library can find, or could not be
  // read in time; which, depends on how fast this machine is.
  EXPECT_EQ(FellBackAndStopped(host.status), 7) << host.status;
}

TEST_F(ItemDateTest, AStalledReadIsStoppedWhileTheWindowKeepsShowingProgress) {
  workspace.photoDateReader = TAMSOR_TEST_DATE_READER;
  Drop({Photo("IMG_1.jpg", PhotoExif{"2019:07:14 10:20:30", false}),
        Photo("stall-read.jpg", PhotoExif{"2019:07:15 08:00:00", false}),
        Photo("IMG_3.jpg", PhotoExif{"2019:07:16 12:00:00", false})});
  RunDate(DateSource::kPhoto, "_%Y%m%d");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"IMG_1_20190714.jpg", "stall-read_20210305.jpg",
                                                  "IMG_3_20190716.jpg"}));
  EXPECT_EQ(host.status,
            "Add date taken - 1 of 3 could not be read in time and took the date modified");
  // While the reader stalled on the second, the window was asked to show the first done.
  EXPECT_NE(
      std::count(host.progressShownWhileWaiting.begin(), host.progressShownWhileWaiting.end(), 1),
      0);
  EXPECT_EQ(host.progressPosition, 3);
}

TEST_F(ItemDateTest, WithoutAPhotoDateReaderTheRowsAreLeftAndTheStatusSaysWhy) {
  workspace.photoDateReader = dir / "no-reader-here";
  Drop({Photo("IMG_1.jpg", PhotoExif{"2019:07:14 10:20:30", false}),
        Modified(dir.WriteFile("notes.txt"))});
  RunDate(DateSource::kPhoto, "_%Y%m%d");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"IMG_1.jpg", "notes.txt"}));
  EXPECT_EQ(host.status,
            "Add date taken - 2 of 2 were left as they were: the photo date reader could not be "
            "started");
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
