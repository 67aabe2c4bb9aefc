#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/code_page.h"

namespace tamsor::fuzz {

// Splits the fuzzer's bytes into a leading flag byte and NUL-separated fields.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {
    if (!rest_.empty()) {
      flags_ = static_cast<unsigned char>(rest_[0]);
      rest_.remove_prefix(1);
    }
  }
  bool Flag(int bit) const { return (flags_ >> bit) & 1u; }
  CodePage codePage() const {
    static constexpr CodePage pages[] = {CodePage::kUtf8, CodePage::kCp949, CodePage::kSingleByte,
                                         CodePage::kUtf8};
    return pages[(flags_ >> 6) & 3u];
  }
  // The next field up to a NUL byte (the last field takes the rest).
  std::string_view Next() {
    const auto nul = rest_.find('\0');
    const std::string_view field = rest_.substr(0, nul);
    rest_.remove_prefix(nul == std::string_view::npos ? rest_.size() : nul + 1);
    return field;
  }

 private:
  std::string_view rest_;
  unsigned flags_ = 0;
};

}  // namespace tamsor::fuzz
