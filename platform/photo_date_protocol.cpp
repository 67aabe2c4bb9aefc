/*
 * Encodes and decodes the messages exchanged over the reader's pipes. The Append functions add
 * whole messages to a string, header first. ReadQuestion and ReadAnswer look only at the start of
 * a buffer and keep no state between calls: after kWhole the caller drops `used` bytes and calls
 * again, after kPartial it calls again with more bytes. Paths and dates come out as views, so they
 * must be used or copied before that buffer changes.
 */
#include "platform/photo_date_protocol.h"

#include <algorithm>

namespace tamsor::platform::photo_protocol {
namespace {

constexpr std::size_t kHelloBody = 5;
// The bit of a question's kind that asks for its answer at once.
constexpr std::uint8_t kAtOnce = 0x80;
constexpr std::size_t kModifiedBody = 8;
constexpr std::size_t kTakenBody = kModifiedBody + kExifDateBytes;

// Lowest byte first: 258 in 4 bytes becomes 2, 1, 0, 0.
void AppendNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The caller must have checked that `count` bytes are there from `at`. Going through unsigned char
// keeps a byte of 0x80 or more from being sign-extended over the bytes already gathered.
std::uint64_t NumberAt(std::string_view bytes, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// The length counts the kind byte too: a kModified answer, with a body of 8, carries 9 and takes
// 13 bytes in all.
void AppendHeader(std::string& out, std::size_t body, std::uint8_t kind) {
  AppendNumber(out, 1 + body, 4);
  out += static_cast<char>(kind);
}

// The size of the message at the start of `bytes` once its header has arrived: its
// length field counts the kind and the body.
Framing Frame(std::string_view bytes, std::size_t most, std::size_t& length) {
  if (bytes.size() < kHeaderBytes)
    return Framing::kPartial;
  length = NumberAt(bytes, 0, 4);
  // At least 1, as the kind is counted; ReadQuestion relies on it when it takes length - 1 as the
  // path's size. The upper bound refuses an oversized claim before its bytes are waited for.
  if (length < 1 || length > most)
    return Framing::kBroken;
  return bytes.size() < kHeaderBytes + length ? Framing::kPartial : Framing::kWhole;
}

// The exact body of each kind of answer; none for a kind that is not one.
std::optional<std::size_t> AnswerBody(std::uint8_t kind) {
  switch (static_cast<Answer>(kind)) {
    case Answer::kHello:
      return kHelloBody;
    case Answer::kNoItem:
      return 0;
    case Answer::kModified:
      return kModifiedBody;
    case Answer::kTaken:
      return kTakenBody;
  }
  return std::nullopt;
}

}  // namespace

bool AppendQuestion(std::string& out, Ask ask, bool atOnce, std::string_view path) {
  // Checked before the header is appended, so that a refusal leaves `out` as it was.
  if (path.size() > kMostPathBytes || path.find('\0') != std::string_view::npos)
    return false;
  AppendHeader(out, path.size(), static_cast<std::uint8_t>(ask) | (atOnce ? kAtOnce : 0));
  out.append(path);
  return true;
}

Framing ReadQuestion(std::string_view bytes, Question& question, std::size_t& used) {
  std::size_t length = 0;
  const Framing framing = Frame(bytes, 1 + kMostPathBytes, length);
  if (framing != Framing::kWhole)
    return framing;
  const auto kind = static_cast<std::uint8_t>(bytes[kHeaderBytes]);
  // The at-once bit is masked off first, so 0x81 is read as kDates with `atOnce` set. Any other
  // bit left over makes the kind unknown.
  const auto ask = static_cast<Ask>(kind & ~kAtOnce);
  if (ask != Ask::kDates && ask != Ask::kModifiedOnly)
    return Framing::kBroken;
  question.ask = ask;
  question.atOnce = (kind & kAtOnce) != 0;
  question.path = bytes.substr(kHeaderBytes + 1, length - 1);
  if (question.path.find('\0') != std::string_view::npos)
    return Framing::kBroken;
  // Set only for a whole message; on the other results the caller must not consume anything.
  used = kHeaderBytes + length;
  return Framing::kWhole;
}

void AppendHello(std::string& out, std::uint8_t landlockAbi) {
  AppendHeader(out, kHelloBody, static_cast<std::uint8_t>(Answer::kHello));
  AppendNumber(out, kVersion, 4);
  out += static_cast<char>(landlockAbi);
}

void AppendNoItem(std::string& out) {
  AppendHeader(out, 0, static_cast<std::uint8_t>(Answer::kNoItem));
}

void AppendModified(std::string& out, std::int64_t modifiedSeconds) {
  AppendHeader(out, kModifiedBody, static_cast<std::uint8_t>(Answer::kModified));
  // A time before 1970 is negative; it travels as its two's complement bits, and ReadAnswer casts
  // it back to the same value.
  AppendNumber(out, static_cast<std::uint64_t>(modifiedSeconds), 8);
}

void AppendTaken(std::string& out, std::int64_t modifiedSeconds, std::string_view exifDate) {
  AppendHeader(out, kTakenBody, static_cast<std::uint8_t>(Answer::kTaken));
  AppendNumber(out, static_cast<std::uint64_t>(modifiedSeconds), 8);
  // Cut or padded with spaces to exactly kExifDateBytes, since the header already promises a body
  // of 27 bytes and ReadAnswer refuses any other size.
  out.append(exifDate.substr(0, kExifDateBytes));
  out.append(kExifDateBytes - std::min(exifDate.size(), kExifDateBytes), ' ');
}

Framing ReadAnswer(std::string_view bytes, AnswerMessage& answer, std::size_t& used) {
  // The kind decides the size, so a wrong one is known as soon as the header and kind
  // are in, without waiting for as many bytes as the length claims.
  if (bytes.size() < kHeaderBytes + 1)
    return bytes.size() >= kHeaderBytes && NumberAt(bytes, 0, 4) > 1 + kTakenBody
               ? Framing::kBroken
               : Framing::kPartial;
  const auto kind = static_cast<std::uint8_t>(bytes[kHeaderBytes]);
  const std::optional<std::size_t> body = AnswerBody(kind);
  if (!body || NumberAt(bytes, 0, 4) != 1 + *body)
    return Framing::kBroken;
  if (bytes.size() < kHeaderBytes + 1 + *body)
    return Framing::kPartial;
  const std::size_t at = kHeaderBytes + 1;
  // Reset, so that a message used for several answers keeps no field from an earlier one of
  // another kind.
  answer = AnswerMessage{};
  answer.kind = static_cast<Answer>(kind);
  switch (answer.kind) {
    case Answer::kHello:
      answer.version = static_cast<std::uint32_t>(NumberAt(bytes, at, 4));
      answer.landlockAbi = static_cast<std::uint8_t>(bytes[at + 4]);
      break;
    case Answer::kNoItem:
      break;
    case Answer::kModified:
      answer.modifiedSeconds = static_cast<std::int64_t>(NumberAt(bytes, at, 8));
      break;
    case Answer::kTaken:
      answer.modifiedSeconds = static_cast<std::int64_t>(NumberAt(bytes, at, 8));
      answer.exifDate = bytes.substr(at + 8, kExifDateBytes);
      break;
  }
  used = at + *body;
  return Framing::kWhole;
}

}  // namespace tamsor::platform::photo_protocol
