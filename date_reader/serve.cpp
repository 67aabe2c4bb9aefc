/*
 * Greets the program, then turns a stream of question bytes into a stream of answer bytes. Serve
 * gathers what it reads in `in`, takes whole questions from its front and has Answer append each
 * reply to `out`, which WriteAll sends in batches. One loop does all of this in turn, so answers
 * leave in the order of their questions.
 */
#include "date_reader/serve.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "date_reader/photo_date.h"
#include "platform/photo_date_protocol.h"

namespace tamsor::date_reader {
namespace {

namespace protocol = platform::photo_protocol;

// A write may take fewer bytes than it is offered: when 60 of 100 go out, the loop comes round
// with the other 40.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Appends the answer to `question` to `out`.
void Answer(const protocol::Question& question, StageHook hook, int answersFd, std::string& out) {
  const std::string path(question.path);
  if (hook != nullptr)
    hook(path, Stage::kLook, answersFd);
  ItemLook look = LookAtItem(path);
  if (look.regular && question.ask == protocol::Ask::kDates) {
    if (hook != nullptr)
      hook(path, Stage::kRead, answersFd);
    ReadPhotoDate(path, look);
  }
  if (!look.found) {
    protocol::AppendNoItem(out);
  } else if (look.exifDate) {
    protocol::AppendTaken(out, look.modifiedSeconds, *look.exifDate);
  } else {
    protocol::AppendModified(out, look.modifiedSeconds);
  }
}

}  // namespace

int Serve(int questionsFd, int answersFd, std::uint8_t landlockAbi, StageHook hook) {
  using Clock = std::chrono::steady_clock;
  std::string out;
  protocol::AppendHello(out, landlockAbi);
  if (!WriteAll(answersFd, out))
    return 1;
  out.clear();
  std::size_t held = 0;
  Clock::time_point wrote = Clock::now();
  const auto write = [&] {
    const bool written = WriteAll(answersFd, out);
    out.clear();
    held = 0;
    wrote = Clock::now();
    return written;
  };
  std::string in;
  char chunk[64 * 1024];
  while (true) {
    // Counts the bytes of `in` already answered, so that they are erased once per read and not
    // once per question. With 120 of 130 bytes answered, the last 10 stay as the start of a
    // question that the next read continues.
    std::size_t at = 0;
    while (true) {
      protocol::Question question{};
      std::size_t used = 0;
      const protocol::Framing framing =
          protocol::ReadQuestion(std::string_view(in).substr(at), question, used);
      if (framing == protocol::Framing::kBroken)
        return 2;
      if (framing == protocol::Framing::kPartial)
        break;
      // Answers are held only briefly: the program learns from their flow which path
      // a reader that stops answering is on.
      if (held > 0 &&
          Clock::now() - wrote >= std::chrono::milliseconds(protocol::kMostMillisecondsHeld)) {
        // This goes before Answer, since the coming look at the disk may be slow and would keep
        // older answers back.
        if (!write())
          return 1;
      }
      Answer(question, hook, answersFd, out);
      ++held;
      if ((question.atOnce || held >= protocol::kMostAnswersHeld) && !write())
        return 1;
      at += used;
    }
    in.erase(0, at);
    // Nothing more to answer until more questions come: what is held goes now.
    if (held > 0 && !write())
      return 1;
    const ssize_t n = ::read(questionsFd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR)
      continue;
    if (n == 0)
      return 0;
    if (n < 0)
      return 1;
    in.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace tamsor::date_reader
