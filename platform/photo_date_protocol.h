#pragma once

// What the program and its photo date reader (`tamsor-date-reader`) say to each other
// over the reader's two pipes. Every message, either way, is a 4-byte little-endian
// length of what follows, a kind of one byte, then a body whose size the kind fixes
// (or, for a question, bounds). The program reads the answers of a process that parses
// untrusted files: it takes an answer only when its kind is known, its size is exactly
// its kind's and it comes in reply to a question; anything else ends that reader.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamsor::platform::photo_protocol {

inline constexpr std::uint32_t kVersion = 1;

// A question: a path as bytes, and what to find out about it.
enum class Ask : std::uint8_t {
  kDates = 1,         // the modification time and, for a regular file, the photo's date
  kModifiedOnly = 2,  // the modification time alone: the file is not opened
};

// The reader writes its answers a few at a time: it writes what it has before it waits
// for more questions, after 64 answers, and before it starts on a path once 10 ms have
// passed since it last wrote. A question asked "at once" has its answer written before
// the reader starts on the next: after a reader failed, the program asks so, to learn
// which path it fails on.
inline constexpr std::size_t kMostAnswersHeld = 64;
inline constexpr int kMostMillisecondsHeld = 10;

// An answer, one for each question, in the order asked; and the reader's greeting.
enum class Answer : std::uint8_t {
  kHello = 1,     // body: the protocol version (4 bytes), the Landlock ABI applied (1 byte)
  kNoItem = 2,    // the path names nothing that can be looked at; no body
  kModified = 3,  // body: the modification time in seconds since 1970 (8 bytes)
  kTaken = 4,     // body: the modification time, then the 19 bytes of the EXIF date
};

// The longest path a question carries: the longest the kernel takes. A longer path is
// never asked; it names nothing the system can look at.
inline constexpr std::size_t kMostPathBytes = 4095;
// "2019:07:14 10:20:30", without its terminating zero.
inline constexpr std::size_t kExifDateBytes = 19;
inline constexpr std::size_t kHeaderBytes = 4;
// The longest message either way (a question with the longest path).
inline constexpr std::size_t kMostMessageBytes = kHeaderBytes + 1 + kMostPathBytes;

// Appends a question; false, and nothing appended, for a path the protocol cannot carry
// (longer than kMostPathBytes, or holding a zero byte).
bool AppendQuestion(std::string& out, Ask ask, bool atOnce, std::string_view path);

struct Question {
  Ask ask;
  bool atOnce;
  std::string_view path;  // a view into the buffer it was read from
};

// What the start of a buffer holds: a whole message (and its size), not yet a whole
// one, or bytes that break the protocol.
enum class Framing : std::uint8_t { kWhole, kPartial, kBroken };

// Reads the question at the start of `bytes`.
Framing ReadQuestion(std::string_view bytes, Question& question, std::size_t& used);

struct AnswerMessage {
  Answer kind = Answer::kNoItem;
  std::uint32_t version = 0;         // kHello
  std::uint8_t landlockAbi = 0;      // kHello: 0 where the kernel has no Landlock
  std::int64_t modifiedSeconds = 0;  // kModified, kTaken
  std::string_view exifDate;         // kTaken: a view into the buffer it was read from
};

void AppendHello(std::string& out, std::uint8_t landlockAbi);
void AppendNoItem(std::string& out);
void AppendModified(std::string& out, std::int64_t modifiedSeconds);
// `exifDate` must be kExifDateBytes long.
void AppendTaken(std::string& out, std::int64_t modifiedSeconds, std::string_view exifDate);

// Reads the answer at the start of `bytes`: kBroken for an unknown kind or a size that
// is not its kind's, however many bytes have arrived.
Framing ReadAnswer(std::string_view bytes, AnswerMessage& answer, std::size_t& used);

}  // namespace tamsor::platform::photo_protocol
