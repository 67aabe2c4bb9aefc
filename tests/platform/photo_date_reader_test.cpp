// The program's side of the photo date reader: a reader that stalls, dies or says
// what is not an answer is stopped and replaced, the path it was on is answered as
// stopped (with its modification date where a plain look finds one), and every path
// after it is read by the next reader. The misbehaving reader (tests/support/
// test_date_reader.cpp) reads and answers as the real one does except on the paths
// whose names ask it to misbehave.
#include "platform/photo_date_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/photo_files.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

using platform::PhotoDateAnswer;
using platform::PhotoDateReader;
using platform::PhotoReaderLimits;

// What the tests compare: whether the path was stopped, and which dates it has.
struct Outcome {
  bool stopped;
  bool modified;
  std::string taken;  // the year and month, "2019-07", or "none"
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{stopped " << o.stopped << ", modified " << o.modified << ", taken " << o.taken
             << "}";
}

Outcome OutcomeOf(const PhotoDateAnswer& answer) {
  std::string taken = "none";
  if (answer.dates.taken) {
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m", &*answer.dates.taken);
    taken = text;
  }
  return {answer.stopped, answer.dates.modified.has_value(), taken};
}

class PhotoDateReaderTest : public testing::Test {
 protected:
  // A photo taken in the given month of 2019, under `name`.
  std::string Photo(const std::string& name, int month) {
    const std::string taken =
        "2019:" + std::string(month < 10 ? "0" : "") + std::to_string(month) + ":14 10:20:30";
    EXPECT_TRUE(WriteBytes(dir / name, JpegBytes(PhotoExif{taken, false})));
    return dir / name;
  }

  std::vector<Outcome> ReadAll(PhotoDateReader& reader, const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
      reader.Ask(path);
    std::vector<Outcome> outcomes;
    for (std::size_t i = 0; i < paths.size(); ++i)
      outcomes.push_back(OutcomeOf(reader.Next()));
    return outcomes;
  }

  TempDir dir;
  int waits = 0;
};

TEST_F(PhotoDateReaderTest, AReadThatTakesTooLongIsStoppedAndANewReaderTakesTheRest) {
  PhotoDateReader reader(TAMSOR_TEST_DATE_READER, [this] { ++waits; });
  const std::vector<std::string> paths = {
      Photo("IMG_1.jpg", 1),      Photo("stall-read.jpg", 2), Photo("IMG_3.jpg", 3),
      Photo("stall-look.jpg", 4), Photo("IMG_5.jpg", 5),
  };
  EXPECT_EQ(ReadAll(reader, paths),
            (std::vector<Outcome>{
                {false, true, "2019-01"},
                {true, true, "none"},  // the date modified, from a second look
                {false, true, "2019-03"},
                {true, false, "none"},  // the second look stalled as well
                {false, true, "2019-05"},
            }));
  // The first reader; a second asked for each answer at once, to learn which path the
  // first stalled on; one after the stalled read, and one after each stalled look.
  EXPECT_EQ(reader.readersStarted(), 5);
  // The caller was called back between the waits, to paint its progress.
  EXPECT_GT(waits, 0);
}

TEST_F(PhotoDateReaderTest, AReaderThatDiesOrSaysWhatIsNotAnAnswerIsReplaced) {
  // So long a time per path that only the checks of the answers can end these readers
  // before the test's own time runs out.
  PhotoReaderLimits patient;
  patient.perItem = std::chrono::hours(1);
  PhotoDateReader reader(TAMSOR_TEST_DATE_READER, nullptr, patient);
  const std::vector<std::string> paths = {
      Photo("crash.jpg", 1),        Photo("IMG_2.jpg", 2),        Photo("garbage-length.jpg", 3),
      Photo("garbage-kind.jpg", 4), Photo("garbage-date.jpg", 5), Photo("IMG_6.jpg", 6),
  };
  EXPECT_EQ(ReadAll(reader, paths), (std::vector<Outcome>{
                                        {true, true, "none"},
                                        {false, true, "2019-02"},
                                        {true, true, "none"},
                                        {true, true, "none"},
                                        {true, true, "none"},
                                        {false, true, "2019-06"},
                                    }));
  // As above, a reader asked for each answer at once after the first failure, then one
  // after each failure.
  EXPECT_EQ(reader.readersStarted(), 6);
}

TEST_F(PhotoDateReaderTest, AnAnswerThatCameWhileTheCallerWasBusyCounts) {
  PhotoDateReader reader(TAMSOR_TEST_DATE_READER, nullptr);
  // The first answer is written before the reader starts on the second (it held it
  // for longer than it holds answers), and the second comes well within its second.
  reader.Ask(Photo("delay-20-IMG_1.jpg", 1));
  reader.Ask(Photo("delay-300-IMG_2.jpg", 2));
  EXPECT_EQ(OutcomeOf(reader.Next()), (Outcome{false, true, "2019-01"}));
  // The caller is busy for longer than the reader may take: the answer waiting in the
  // pipe is the reader's, in time.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(OutcomeOf(reader.Next()), (Outcome{false, true, "2019-02"}));
  EXPECT_EQ(reader.readersStarted(), 1);
}

TEST_F(PhotoDateReaderTest, WithoutAReaderNothingIsLookedAt) {
  // A program that is not there, and one that ends before it greets.
  for (const char* program : {"", "/nonexistent/tamsor-date-reader", "/bin/false"}) {
    PhotoDateReader reader(program, nullptr);
    const std::string photo = Photo("IMG_1.jpg", 1);
    reader.Ask(photo);
    reader.Ask(photo);
    for (int i = 0; i < 2; ++i) {
      const PhotoDateAnswer answer = reader.Next();
      EXPECT_TRUE(answer.noReader) << program;
      EXPECT_FALSE(answer.dates.modified || answer.dates.taken) << program;
    }
    EXPECT_LE(reader.readersStarted(), 2) << program;
  }
}

}  // namespace
}  // namespace tamsor::test
