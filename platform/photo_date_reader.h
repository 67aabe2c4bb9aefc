#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/item_dates.h"
#include "platform/photo_date_protocol.h"

namespace tamsor::platform {

// What the photo date reader found for one path.
struct PhotoDateAnswer {
  ItemDates dates;
  // The reading of this path was stopped: it took longer than its time, or the reader
  // ended or broke the protocol while on it. It has no photo date then, and
  // `dates.modified` is what a second reader found in a plain look at the item (none if
  // that failed as well).
  bool stopped = false;
  // No reader could be started: nothing was looked at.
  bool noReader = false;
};

struct PhotoReaderLimits {
  // How long the reader may take over one path before it is stopped.
  std::chrono::milliseconds perItem{1000};
  // How long a new reader may take to greet.
  std::chrono::milliseconds startup{5000};
  // The longest single wait on the reader's pipe: between waits the caller's
  // `whileWaiting` runs, so that the window shows its progress.
  std::chrono::milliseconds waitSlice{50};
};

// The reader installed beside this program: `<program's folder>/` followed by the
// path from the program's folder to the reader's (`../libexec/tamsor-renamer/` as
// installed, and the same in the build tree), found through /proc/self/exe.
std::string PhotoDateReaderBesideProgram();

// The photo date reader (`tamsor-date-reader`), a process of its own, as its one user
// sees it: paths asked in order, answers taken in the same order. The reader is started
// at the first answer wanted and kept for every path after it. It is stopped and a new
// one started when it gives no answer for `perItem`, ends, or says anything that is not
// an answer in its place. Since it writes its answers a few at a time, the path it
// failed on is known only once a reader fails on a path asked "at once" (answered before
// the next is started): after a first failure every path is asked so, and the failing
// path is then answered as stopped, after a look at its modification date alone by the
// next reader. When two readers in a row cannot be started (no greeting in time), every
// path left is answered with `noReader`. Not for use from more than one thread.
class PhotoDateReader {
 public:
  PhotoDateReader(std::string program, std::function<void()> whileWaiting,
                  PhotoReaderLimits limits = {});
  ~PhotoDateReader();
  PhotoDateReader(const PhotoDateReader&) = delete;
  PhotoDateReader& operator=(const PhotoDateReader&) = delete;

  void Ask(std::string_view path);
  // The answer to the oldest path asked and not yet answered; waits for it. Nothing
  // must be asked of it when nothing is waiting.
  PhotoDateAnswer Next();

  // How many readers were started so far, and the Landlock ABI the last one applied.
  int readersStarted() const { return readersStarted_; }
  int landlockAbi() const { return landlockAbi_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Question {
    std::string path;
    bool modifiedOnly = false;  // the look after a stopped reading
    bool stopped = false;
    bool askedAtOnce = false;  // of the running reader, with its answer wanted at once
    bool unaskable = false;    // a path the protocol cannot carry, which names nothing
  };

  bool Start();
  void End();
  void Send();
  void Wait();
  void Receive();
  void Take(const photo_protocol::AnswerMessage& message);
  void Fail();
  void Answer(const PhotoDateAnswer& answer);
  void AnswerUnaskable();

  std::string program_;
  std::function<void()> whileWaiting_;
  PhotoReaderLimits limits_;

  std::deque<Question> questions_;  // not yet answered, oldest first
  std::deque<PhotoDateAnswer> answers_;
  std::size_t sent_ = 0;  // how many of `questions_` the running reader has been given
  std::string outgoing_;  // questions given but not yet written to its pipe
  std::size_t outgoingWritten_ = 0;
  std::string incoming_;  // what it wrote that is not yet a whole answer

  pid_t pid_ = -1;
  int toReader_ = -1;
  int fromReader_ = -1;
  bool greeted_ = false;
  Clock::time_point startedAt_;
  Clock::time_point headSince_;  // when the reader became due to answer the oldest question
  int failedStarts_ = 0;
  bool gaveUp_ = false;
  bool atOnce_ = false;  // a reader has failed: each answer is wanted at once
  int readersStarted_ = 0;
  int landlockAbi_ = 0;
};

}  // namespace tamsor::platform
