#pragma once

#include <cstddef>
#include <string_view>

namespace tamsor {

// The 8-bit character set that names are read in. Routines that must not cut a
// character in two (searching, splitting) take it as a parameter, so that both
// multi-byte sets are exercised whatever the machine's own locale is.
enum class CodePage {
  kSingleByte,
  kUtf8,
  kCp949,  // a byte 0x81..0xFE begins a two-byte character
};

// Byte length of the character that starts at `pos` (at least 1, never past the end).
// An invalid UTF-8 byte counts as a character of its own.
std::size_t CharLength(std::string_view text, std::size_t pos, CodePage cp);

// Whether `text` is valid UTF-8 throughout, as CharLength reads it.
bool IsUtf8(std::string_view text);

// The locale's character set, after setlocale(LC_ALL, "") has run.
CodePage CodePageFromLocale();

// Maps a codeset name as nl_langinfo(CODESET) gives it.
CodePage CodePageFromCodeset(std::string_view codeset);

}  // namespace tamsor
