#include "platform/uri_list.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/ascii.h"

namespace tamsor::platform {
namespace {

bool EqualsCaseless(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size())
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (LowerAscii(text[i]) != lowerWord[i])
      return false;
  }
  return true;
}

// The bytes that end the run of plain text in a URL's path: an escape, or what
// leaves the entry out.
bool EndsPlainText(char c) {
  return c == '%' || c == '?' || c == '#' || c == '\0';
}

// Where the plain text from `at` ends: at the first escape or byte that leaves the
// entry out, or at `end`. A drop of a million paths has fifty million bytes to look
// at, so eight are looked at in one step where the machine's byte order allows it.
const char* PlainRunEnd(const char* at, const char* const end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    // The high bit of each zero byte; a byte above a zero byte may be marked too, but
    // the lowest mark is always a true one.
    constexpr auto zeroBytes = [](std::uint64_t word) { return (word - kOnes) & ~word & kHighs; };
    for (; end - at >= 8; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      const std::uint64_t marks = zeroBytes(word) | zeroBytes(word ^ (kOnes * '%')) |
                                  zeroBytes(word ^ (kOnes * '?')) | zeroBytes(word ^ (kOnes * '#'));
      if (marks != 0)
        return at + std::countr_zero(marks) / 8;
    }
  }
  while (at < end && !EndsPlainText(*at))
    ++at;
  return at;
}

// Checks `url` against the rules and gives the path it holds, still escaped; nullopt
// when the line is not a local file URL.
std::optional<std::string_view> EscapedPathOf(std::string_view url) {
  constexpr std::string_view kScheme = "file:";
  if (url.size() < kScheme.size() || !EqualsCaseless(url.substr(0, kScheme.size()), kScheme)) {
    return std::nullopt;
  }
  std::string_view rest = url.substr(kScheme.size());
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !EqualsCaseless(host, "localhost"))
      return std::nullopt;
    if (slash == std::string_view::npos)
      return std::nullopt;
    rest.remove_prefix(slash);
  }
  // Only absolute paths: "file:name" says nothing about where the name lies.
  if (!rest.starts_with('/'))
    return std::nullopt;
  return rest;
}

// Decodes an escaped path into `out` with `append` (given the decoded text a run at a
// time); false when the entry is to be left out. In a URL a bare '?' or '#' ends the
// path; cutting there would point at another file than the one a careless sender
// meant, so such an entry is not taken, nor one with a NUL byte, raw or escaped.
template <typename Append>
bool DecodeEscapedPath(std::string_view escaped, Append&& append) {
  const char* at = escaped.data();
  const char* const end = at + escaped.size();
  while (at < end) {
    // One pass over the text: runs of plain bytes are handed on whole.
    const char* const run = PlainRunEnd(at, end);
    append(std::string_view(at, static_cast<std::size_t>(run - at)));
    if (run == end)
      break;
    if (*run != '%' || end - run < 3)
      return false;
    const int high = HexDigitValue(run[1]);
    const int low = HexDigitValue(run[2]);
    if (high < 0 || low < 0)
      return false;
    const char c = static_cast<char>(high * 16 + low);
    if (c == '\0')
      return false;
    append(std::string_view(&c, 1));
    at = run + 3;
  }
  return true;
}

}  // namespace

std::string PathFromFileUrl(std::string_view url) {
  const std::optional<std::string_view> escaped = EscapedPathOf(url);
  std::string path;
  if (!escaped ||
      !DecodeEscapedPath(*escaped, [&path](std::string_view run) { path.append(run); })) {
    return {};
  }
  return path;
}

PathList PathListFromUriList(std::string_view data) {
  // Some senders end the data with the terminator of a C string.
  while (!data.empty() && data.back() == '\0')
    data.remove_suffix(1);

  // Room is taken once, not in steps: a line is at most a path, and its "file://" and
  // line end take eight bytes that the path does not.
  const auto lines = static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n')) + 1;
  PathList paths;
  paths.reserve(lines, data.size() > 8 * lines ? data.size() - 8 * lines : data.size());
  while (!data.empty()) {
    const std::size_t end = data.find('\n');
    std::string_view line = data.substr(0, end);
    data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    if (line.empty() || line.front() == '#')
      continue;
    // Decoded straight into the list's block; an entry left out is taken back.
    const std::optional<std::string_view> escaped = EscapedPathOf(line);
    if (!escaped)
      continue;
    if (DecodeEscapedPath(*escaped, [&paths](std::string_view run) { paths.AddToNext(run); })) {
      paths.EndNext();
    } else {
      paths.DropNext();
    }
  }
  return paths;
}

std::vector<std::string> PathsFromUriList(std::string_view data) {
  return PathListFromUriList(data).ToStrings();
}

}  // namespace tamsor::platform
