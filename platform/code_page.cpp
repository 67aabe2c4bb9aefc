/*
 * Splits bytes into characters for three kinds of character set, and picks the set from the
 * locale's codeset name. CharLength and IsUtf8 share Utf8Length, so both agree on what a valid
 * UTF-8 character is.
 */
#include "platform/code_page.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace tamsor {
namespace {

bool IsContinuation(unsigned char b) {
  return b >= 0x80 && b <= 0xBF;
}

// `pos` must lie inside `text`. The bytes E2 82 AC give 3; ED A0 80, a surrogate, gives 1 because
// A0 is above the bound 9F. A character cut off by the end of the text also gives 1, so a caller
// always moves on.
std::size_t Utf8Length(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t len = 1;
  // Second-byte bounds exclude overlong forms and surrogates, so that every
  // byte string splits into characters the same way a strict decoder sees it.
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    if (lead == 0xE0)
      lo = 0xA0;
    if (lead == 0xED)
      hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0)
      lo = 0x90;
    if (lead == 0xF4)
      hi = 0x8F;
  } else {
    return 1;
  }
  if (pos + len > text.size())
    return 1;
  const auto second = static_cast<unsigned char>(text[pos + 1]);
  if (second < lo || second > hi)
    return 1;
  for (std::size_t i = 2; i < len; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[pos + i])))
      return 1;
  }
  return len;
}

}  // namespace

std::size_t CharLength(std::string_view text, std::size_t pos, CodePage cp) {
  switch (cp) {
    case CodePage::kUtf8:
      return Utf8Length(text, pos);
    case CodePage::kCp949: {
      const auto lead = static_cast<unsigned char>(text[pos]);
      // The second byte's value is not looked at; a lead byte that ends the text counts as one.
      return (lead >= 0x81 && lead <= 0xFE && pos + 1 < text.size()) ? 2 : 1;
    }
    case CodePage::kSingleByte:
      break;
  }
  return 1;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    // From 0x80 up a valid character takes at least two bytes, so a length of 1 here means an
    // invalid byte.
    const std::size_t length = Utf8Length(text, at);
    if (length == 1)
      return false;
    at += length;
  }
  return true;
}

CodePage CodePageFromCodeset(std::string_view codeset) {
  std::string name;
  // Spellings are folded together first: "utf-8" and "UTF_8" both become "UTF8". toupper needs the
  // unsigned cast, as a negative char is outside its range.
  for (char c : codeset) {
    if (c != '-' && c != '_')
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (name == "UTF8")
    return CodePage::kUtf8;
  if (name == "EUCKR" || name == "CP949" || name == "UHC")
    return CodePage::kCp949;
  return CodePage::kSingleByte;
}

CodePage CodePageFromLocale() {
  return CodePageFromCodeset(nl_langinfo(CODESET));
}

}  // namespace tamsor
