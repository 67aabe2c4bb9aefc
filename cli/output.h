#pragma once

// The rows as tamsor-rename prints them: each row's old path, new name and status, in
// one of three forms (options.h: Output), through one large buffer written with
// write(2), so that a million rows print in a fraction of a second.

#include <string>
#include <string_view>

#include "cli/options.h"

namespace tamsor::cli {

// `text` as the body of a JSON string: '"', '\' and the control bytes escaped, valid
// UTF-8 as it is, and every byte that is not part of valid UTF-8 as \udcXX (the low
// surrogate U+DC00 plus the byte, as Python's surrogateescape reads it back).
void AppendJsonString(std::string& out, std::string_view text);

class RowWriter {
 public:
  RowWriter(int fd, Output output) : fd_(fd), output_(output) { buffer_.reserve(kBuffer + 4096); }
  ~RowWriter() { Flush(); }
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  // One row. `status` is "Ready", "Skip", "Success", "Clash" or "Fail"; `reason`, where
  // there is one, the sentence that the text and NUL forms print in place of "Clash"
  // and after "Fail: ".
  void Row(std::string_view path, std::string_view newName, std::string_view status,
           std::string_view reason);
  // Writes what is buffered; false when the output could not take it (a closed pipe).
  bool Flush();
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kBuffer = 1 << 20;
  int fd_;
  Output output_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace tamsor::cli
