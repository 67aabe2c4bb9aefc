#include "platform/uri_list.h"

#include <algorithm>

namespace tamsor::platform {
namespace {

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsCaseless(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size())
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (AsciiLower(text[i]) != lowerWord[i])
      return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  c = AsciiLower(c);
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// Decodes the path of `url` into `path` (which it empties first); false when the line
// is not a local file URL under the rules.
bool DecodeFileUrl(std::string_view url, std::string& path) {
  path.clear();
  constexpr std::string_view kScheme = "file:";
  if (url.size() < kScheme.size() || !EqualsCaseless(url.substr(0, kScheme.size()), kScheme)) {
    return false;
  }
  std::string_view rest = url.substr(kScheme.size());
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !EqualsCaseless(host, "localhost"))
      return false;
    if (slash == std::string_view::npos)
      return false;
    rest.remove_prefix(slash);
  }
  // Only absolute paths: "file:name" says nothing about where the name lies.
  if (!rest.starts_with('/'))
    return false;
  // In a URL a bare '?' or '#' ends the path; cutting there would point at another
  // file than the one a careless sender meant, so such an entry is not taken.
  // (Each looked for on its own: a drop of a million lines reads them all.)
  if (rest.find('?') != std::string_view::npos || rest.find('#') != std::string_view::npos)
    return false;
  if (rest.find('\0') != std::string_view::npos)
    return false;

  path.reserve(rest.size());
  // The text between escapes is copied a run at a time.
  for (std::size_t i = 0; i < rest.size();) {
    const std::size_t escape = rest.find('%', i);
    path.append(rest.substr(i, escape - i));
    if (escape == std::string_view::npos)
      break;
    if (escape + 2 >= rest.size())
      return false;
    const int high = HexValue(rest[escape + 1]);
    const int low = HexValue(rest[escape + 2]);
    if (high < 0 || low < 0)
      return false;
    const char c = static_cast<char>(high * 16 + low);
    if (c == '\0')
      return false;
    path.push_back(c);
    i = escape + 3;
  }
  return !path.empty();
}

}  // namespace

std::string PathFromFileUrl(std::string_view url) {
  std::string path;
  if (!DecodeFileUrl(url, path))
    return {};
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
  std::string path;  // one buffer for every line
  while (!data.empty()) {
    const std::size_t end = data.find('\n');
    std::string_view line = data.substr(0, end);
    data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    if (line.empty() || line.front() == '#')
      continue;
    if (DecodeFileUrl(line, path))
      paths.push_back(path);
  }
  return paths;
}

std::vector<std::string> PathsFromUriList(std::string_view data) {
  return PathListFromUriList(data).ToStrings();
}

}  // namespace tamsor::platform
