#include "platform/photo_date_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/photo_date_protocol.h"

namespace tamsor::platform {
namespace {

namespace protocol = photo_protocol;

// Questions given to the reader ahead of its answers. The answers to that many fit in
// its pipe with room to spare, so the reader never waits for this side to read while
// this side waits to write.
constexpr std::size_t kMostAhead = 256;
constexpr int kMostFailedStarts = 2;
// How long a killed reader is waited for before it is left to be reaped later: a
// process in an uninterruptible wait on a stalled mount ends only when the wait does.
constexpr int kReapTries = 100;
constexpr timespec kReapPause{0, 1'000'000};

bool Askable(std::string_view path) {
  return path.size() <= protocol::kMostPathBytes && path.find('\0') == std::string_view::npos;
}

// Readers that did not end at once when killed. Reaped when the next reader starts.
std::vector<pid_t>& Leftovers(std::unique_lock<std::mutex>& lock) {
  static std::mutex mutex;
  static std::vector<pid_t> leftovers;
  lock = std::unique_lock<std::mutex>(mutex);
  return leftovers;
}

bool Reaped(pid_t pid) {
  int status = 0;
  const pid_t result = ::waitpid(pid, &status, WNOHANG);
  return result == pid || (result < 0 && errno != EINTR);
}

void Reap(pid_t pid) {
  for (int i = 0; i < kReapTries; ++i) {
    if (Reaped(pid))
      return;
    ::nanosleep(&kReapPause, nullptr);
  }
  std::unique_lock<std::mutex> lock;
  Leftovers(lock).push_back(pid);
}

void ReapLeftovers() {
  std::unique_lock<std::mutex> lock;
  std::vector<pid_t>& leftovers = Leftovers(lock);
  std::erase_if(leftovers, Reaped);
}

// A write to the reader's pipe after it has ended must not end this program with
// SIGPIPE: the signal is held back in this thread for the write, and one it raised is
// taken off again.
ssize_t WriteWithoutSigpipe(int fd, const char* data, std::size_t size) {
  sigset_t pipeOnly, before, pending;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipeOnly, &before);
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  const ssize_t written = ::write(fd, data, size);
  const int error = errno;
  if (written < 0 && error == EPIPE && !alreadyPending) {
    const timespec none{0, 0};
    while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return written;
}

// A pipe's ends, both closed on exec, both above the standard descriptors, so that
// placing them at 0 and 1 in the reader cannot overwrite one with the other.
bool MakePipe(int (&ends)[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return false;
  for (int& end : ends) {
    if (end > STDERR_FILENO)
      continue;
    const int moved = ::fcntl(end, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(end);
    end = moved;
  }
  if (ends[0] >= 0 && ends[1] >= 0)
    return true;
  for (const int end : ends) {
    if (end >= 0)
      ::close(end);
  }
  return false;
}

void CloseIfOpen(int& fd) {
  if (fd >= 0)
    ::close(fd);
  fd = -1;
}

// The reader's error stream is /dev/null: it has nothing to say to the user. In sanitizer
// builds it is the program's, where the tests show the sanitizer's reports.
bool NoErrorStream(posix_spawn_file_actions_t& actions) {
#ifdef TAMSOR_SANITIZER_BUILD
  (void)actions;
  return true;
#else
  return posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
#endif
}

// Starts `program` with its questions on standard input, its answers on standard
// output, the error stream on /dev/null, no other descriptor, no environment, and the
// signals as a new process has them.
pid_t Spawn(const std::string& program, int questions, int answers) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0)
    return -1;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  char name[] = "tamsor-date-reader";
  char* const argv[] = {name, nullptr};
  char* const envp[] = {nullptr};
  pid_t pid = -1;
  const bool prepared =
      posix_spawn_file_actions_adddup2(&actions, questions, STDIN_FILENO) == 0 &&
      posix_spawn_file_actions_adddup2(&actions, answers, STDOUT_FILENO) == 0 &&
      NoErrorStream(actions) &&
      posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
      posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
      posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
  if (prepared && posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp) != 0)
    pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

std::string PhotoDateReaderBesideProgram() {
  std::string program(PATH_MAX, '\0');
  while (true) {
    const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
    if (length <= 0)
      return {};
    if (static_cast<std::size_t>(length) < program.size()) {
      program.resize(static_cast<std::size_t>(length));
      break;
    }
    program.resize(program.size() * 2);
  }
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos)
    return {};
  program.resize(slash + 1);
  return program + TAMSOR_DATE_READER_FROM_PROGRAM;
}

PhotoDateReader::PhotoDateReader(std::string program, std::function<void()> whileWaiting,
                                 PhotoReaderLimits limits)
    : program_(std::move(program)), whileWaiting_(std::move(whileWaiting)), limits_(limits) {}

PhotoDateReader::~PhotoDateReader() {
  End();
}

void PhotoDateReader::Ask(std::string_view path) {
  Question question;
  question.path.assign(path);
  question.unaskable = !Askable(path);
  questions_.push_back(std::move(question));
}

PhotoDateAnswer PhotoDateReader::Next() {
  while (answers_.empty() && !questions_.empty()) {
    AnswerUnaskable();
    if (!answers_.empty())
      break;
    if (gaveUp_) {
      PhotoDateAnswer answer;
      answer.noReader = true;
      Answer(answer);
      break;
    }
    if (pid_ < 0 && !Start())
      continue;
    Send();
    Wait();
  }
  if (answers_.empty())
    return {};
  const PhotoDateAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

bool PhotoDateReader::Start() {
  ReapLeftovers();
  int questions[2] = {-1, -1};
  int answers[2] = {-1, -1};
  if (MakePipe(questions)) {
    if (MakePipe(answers)) {
      pid_ = Spawn(program_, questions[0], answers[1]);
      CloseIfOpen(answers[1]);
      fromReader_ = answers[0];
    }
    CloseIfOpen(questions[0]);
    toReader_ = questions[1];
  }
  if (pid_ < 0) {
    End();
    if (++failedStarts_ >= kMostFailedStarts)
      gaveUp_ = true;
    return false;
  }
  ::fcntl(toReader_, F_SETFL, O_NONBLOCK);
  ::fcntl(fromReader_, F_SETFL, O_NONBLOCK);
  startedAt_ = Clock::now();
  ++readersStarted_;
  return true;
}

void PhotoDateReader::End() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Reap(pid_);
  }
  pid_ = -1;
  CloseIfOpen(toReader_);
  CloseIfOpen(fromReader_);
  greeted_ = false;
  sent_ = 0;
  outgoing_.clear();
  outgoingWritten_ = 0;
  incoming_.clear();
}

void PhotoDateReader::Send() {
  // A path that the protocol cannot carry waits at its place until it is the oldest,
  // and is answered here then.
  while (sent_ < questions_.size() && sent_ < kMostAhead && !questions_[sent_].unaskable) {
    Question& question = questions_[sent_];
    question.askedAtOnce = atOnce_;
    protocol::AppendQuestion(
        outgoing_, question.modifiedOnly ? protocol::Ask::kModifiedOnly : protocol::Ask::kDates,
        atOnce_, question.path);
    if (sent_ == 0)
      headSince_ = Clock::now();
    ++sent_;
  }
  while (outgoingWritten_ < outgoing_.size()) {
    const ssize_t written = WriteWithoutSigpipe(toReader_, outgoing_.data() + outgoingWritten_,
                                                outgoing_.size() - outgoingWritten_);
    if (written > 0) {
      outgoingWritten_ += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      // The pipe is full, or the reader has ended, which its answers' pipe will tell.
      break;
    }
  }
  if (outgoingWritten_ == outgoing_.size()) {
    outgoing_.clear();
    outgoingWritten_ = 0;
  }
}

void PhotoDateReader::Wait() {
  const Clock::time_point now = Clock::now();
  const Clock::time_point deadline =
      greeted_ ? headSince_ + limits_.perItem : startedAt_ + limits_.startup;
  if (now >= deadline) {
    // Answers that came while this side was busy elsewhere count; only a reader that
    // has said nothing in its time is stopped.
    pollfd answers{fromReader_, POLLIN, 0};
    if (::poll(&answers, 1, 0) > 0) {
      Receive();
    } else {
      Fail();
    }
    return;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
  const auto slice = std::min(left, limits_.waitSlice);
  const bool writing = outgoingWritten_ < outgoing_.size();
  pollfd watched[2] = {{fromReader_, POLLIN, 0}, {toReader_, POLLOUT, 0}};
  const int ready = ::poll(watched, writing ? 2 : 1, static_cast<int>(slice.count()));
  if (ready == 0) {
    if (whileWaiting_)
      whileWaiting_();
    return;
  }
  if (ready > 0 && watched[0].revents != 0)
    Receive();
}

void PhotoDateReader::Receive() {
  char chunk[16 * 1024];
  while (pid_ >= 0) {
    const ssize_t got = ::read(fromReader_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return;
    if (got <= 0) {
      // The reader has ended (or its pipe failed) before answering what it was given.
      Fail();
      return;
    }
    incoming_.append(chunk, static_cast<std::size_t>(got));
    std::size_t used = 0;
    while (pid_ >= 0) {
      std::size_t length = 0;
      protocol::AnswerMessage message;
      const protocol::Framing framing =
          protocol::ReadAnswer(std::string_view(incoming_).substr(used), message, length);
      if (framing == protocol::Framing::kBroken) {
        Fail();
        return;
      }
      if (framing == protocol::Framing::kPartial)
        break;
      used += length;
      Take(message);
    }
    if (pid_ >= 0)
      incoming_.erase(0, used);
  }
}

void PhotoDateReader::Take(const protocol::AnswerMessage& message) {
  if (message.kind == protocol::Answer::kHello) {
    if (greeted_ || message.version != protocol::kVersion) {
      Fail();
      return;
    }
    greeted_ = true;
    failedStarts_ = 0;
    landlockAbi_ = message.landlockAbi;
    headSince_ = Clock::now();
    return;
  }
  // An answer before the greeting, or to nothing asked, is not one.
  if (!greeted_ || sent_ == 0) {
    Fail();
    return;
  }
  const Question& question = questions_.front();
  PhotoDateAnswer answer;
  answer.stopped = question.stopped;
  if (message.kind != protocol::Answer::kNoItem)
    answer.dates.modified = LocalTimeOf(message.modifiedSeconds);
  if (message.kind == protocol::Answer::kTaken) {
    // A date that is not a date, or one for a question that did not ask for it.
    answer.dates.taken = question.modifiedOnly ? std::nullopt : ParseExifDateTime(message.exifDate);
    if (!answer.dates.taken) {
      Fail();
      return;
    }
  }
  Answer(answer);
}

void PhotoDateReader::Fail() {
  const bool working = greeted_ && sent_ > 0;
  const bool neverGreeted = !greeted_;
  End();
  if (neverGreeted) {
    if (++failedStarts_ >= kMostFailedStarts)
      gaveUp_ = true;
    return;
  }
  if (!working)
    return;
  Question& oldest = questions_.front();
  if (!oldest.askedAtOnce) {
    // It may have held answers it had not yet written: the path it failed on is the
    // oldest or one after it. The next reader is asked for each answer at once.
    atOnce_ = true;
    return;
  }
  // The reader failed on the oldest question, with every answer before it written. That
  // path is asked again for its modification date alone; failing that too, it has none.
  if (!oldest.modifiedOnly) {
    oldest.modifiedOnly = true;
    oldest.stopped = true;
    return;
  }
  PhotoDateAnswer answer;
  answer.stopped = true;
  Answer(answer);
}

void PhotoDateReader::Answer(const PhotoDateAnswer& answer) {
  answers_.push_back(answer);
  questions_.pop_front();
  if (sent_ > 0)
    --sent_;
  headSince_ = Clock::now();
}

void PhotoDateReader::AnswerUnaskable() {
  // Too long for the system, or holding a zero byte: a path that names nothing.
  if (sent_ == 0 && !questions_.empty() && questions_.front().unaskable)
    Answer(PhotoDateAnswer{});
}

}  // namespace tamsor::platform
