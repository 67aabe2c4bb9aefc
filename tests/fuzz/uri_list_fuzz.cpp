// The drop's URL list against a plain reading of its rules, and every path through an
// encode-then-decode round trip.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/uri_list.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

bool SameLetters(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != lower[i])
      return false;
  }
  return true;
}

int Hex(char c) {
  const std::string_view digits = "0123456789abcdef";
  const char lower = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
  const auto at = digits.find(lower);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The rules as the drop's documentation states them, written plainly: "file:" in any
// case, then either "//" with an empty or "localhost" host and an absolute path, or an
// absolute path; no '?' or '#'; escapes of two hex digits; no NUL byte. (How long a
// path may be is the adding's affair, not the reader's.)
std::string Reference(std::string_view line) {
  if (line.size() < 5 || !SameLetters(line.substr(0, 5), "file:"))
    return {};
  std::string_view rest = line.substr(5);
  if (rest.size() >= 2 && rest.substr(0, 2) == "//") {
    rest = rest.substr(2);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos)
      return {};
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !SameLetters(host, "localhost"))
      return {};
    rest = rest.substr(slash);
  }
  if (rest.empty() || rest[0] != '/' || rest.find('?') != std::string_view::npos ||
      rest.find('#') != std::string_view::npos) {
    return {};
  }
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '%') {
      if (i + 2 >= rest.size() || Hex(rest[i + 1]) < 0 || Hex(rest[i + 2]) < 0)
        return {};
      c = static_cast<char>(Hex(rest[i + 1]) * 16 + Hex(rest[i + 2]));
      i += 2;
    }
    if (c == '\0')
      return {};
    path += c;
  }
  return path;
}

std::vector<std::string> ReferenceList(std::string_view data) {
  while (!data.empty() && data.back() == '\0')
    data.remove_suffix(1);
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < data.size()) {
    std::size_t end = data.find('\n', start);
    if (end == std::string_view::npos)
      end = data.size();
    std::string_view line = data.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.empty() || line[0] == '#')
      continue;
    std::string path = Reference(line);
    if (!path.empty())
      paths.push_back(path);
  }
  return paths;
}

std::string Encode(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') ||
                       std::string_view("/-._~").find(c) != std::string_view::npos;
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0xF];
    }
  }
  return url;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (tamsor::platform::PathsFromUriList(bytes) != ReferenceList(bytes))
    std::abort();

  // Any path without NUL, made absolute, survives being sent as a URL.
  std::string path = "/";
  for (const char c : bytes) {
    if (c != '\0')
      path += c;
  }
  const std::vector<std::string> back = tamsor::platform::PathsFromUriList(Encode(path) + "\r\n");
  if (back.size() != 1 || back[0] != path)
    std::abort();
  return 0;
}
