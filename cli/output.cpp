/*
 * Formats result rows and sends them to a file descriptor in large pieces. Row appends one whole
 * row to the shared buffer, passing the free text through AppendJsonString in the JSON form, and
 * calls Flush once the buffer is large enough. Flush empties the buffer and remembers a failed
 * write, so a caller learns the final outcome only by flushing after the last row.
 */
#include "cli/output.h"

#include "platform/code_page.h"
#include "platform/files.h"

namespace tamsor::cli {
namespace {

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    // A run of bytes that need nothing done goes in at once.
    std::size_t plain = at;
    while (plain < text.size()) {
      const auto byte = static_cast<unsigned char>(text[plain]);
      if (byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80)
        break;
      ++plain;
    }
    out.append(text.data() + at, plain - at);
    at = plain;
    if (at == text.size())
      break;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80) {
      const std::size_t length = CharLength(text, at, CodePage::kUtf8);
      if (length > 1) {
        out.append(text.data() + at, length);
      } else {
        out += "\\udc";
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
      }
      at += length;
      continue;
    }
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
        break;
    }
    ++at;
  }
}

void RowWriter::Row(std::string_view path, std::string_view newName, std::string_view status,
                    std::string_view reason) {
  switch (output_) {
    case Output::kText:
    case Output::kNul: {
      const char end = output_ == Output::kNul ? '\0' : '\t';
      buffer_ += path;
      buffer_ += end;
      buffer_ += newName;
      buffer_ += end;
      if (reason.empty() || status == "Clash") {
        buffer_ += reason.empty() ? status : reason;
      } else {
        buffer_ += status;
        buffer_ += ": ";
        buffer_ += reason;
      }
      buffer_ += output_ == Output::kNul ? '\0' : '\n';
      break;
    }
    case Output::kJson:
      buffer_ += "{\"path\":\"";
      AppendJsonString(buffer_, path);
      buffer_ += "\",\"new_name\":\"";
      AppendJsonString(buffer_, newName);
      buffer_ += "\",\"status\":\"";
      // Goes in unescaped, so a status must hold no quote, backslash or control byte.
      buffer_ += status;
      if (!reason.empty()) {
        buffer_ += "\",\"reason\":\"";
        AppendJsonString(buffer_, reason);
      }
      buffer_ += "\"}\n";
      break;
  }
  // Tested after a complete row, so the buffer may pass kBuffer by up to that row's length.
  if (buffer_.size() >= kBuffer)
    Flush();
}

bool RowWriter::Flush() {
  // After one failure nothing more is written, but the buffer is still cleared, so later rows
  // don't pile up in memory.
  if (!failed_ && !buffer_.empty())
    failed_ = platform::WriteAll(fd_, buffer_) != 0;
  buffer_.clear();
  return !failed_;
}

}  // namespace tamsor::cli
