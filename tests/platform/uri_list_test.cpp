/*
 * Feeds PathsFromUriList literal text and compares the whole result, order and repeats included,
 * with the expected paths. The first table holds lines that must yield paths byte for byte, the
 * second lines that must be left out. Rows are checked with EXPECT_EQ under their own trace, so a
 * failing row is named and the rows after it still run.
 */
#include "platform/uri_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamsor::platform {
namespace {

using namespace std::string_literals;

// `data` is a std::string so that a row can carry NUL bytes: a literal with the `s` suffix keeps
// its full length, past any NUL inside it.
struct Case {
  const char* what;
  std::string data;
  std::vector<std::string> paths;
};

TEST(UriListTest, ReadsLocalFileUrlsAsBytes) {
  // An escape is decoded once, into one byte: "%25d" gives "%d". The bytes C7 D1 B1 DB are not
  // valid UTF-8, so a conversion through a text type would show up here.
  const std::vector<Case> cases = {
      {"empty host", "file:///tmp/a.txt\r\n", {"/tmp/a.txt"}},
      {"localhost, any case", "FILE://LocalHost/tmp/a\r\n", {"/tmp/a"}},
      {"no authority", "file:/tmp/a", {"/tmp/a"}},
      {"escaped space", "file:///tmp/with%20space", {"/tmp/with space"}},
      {"escapes of any case into raw bytes",
       "file:///tmp/%C7%d1%b1%DB.txt",
       {"/tmp/\xC7\xD1\xB1\xDB.txt"}},
      {"raw bytes kept", "file:///tmp/\xC7\xD1", {"/tmp/\xC7\xD1"}},
      {"escaped '#', '?' and '%'", "file:///a%23b%3Fc%25d", {"/a#b?c%d"}},
      {"escaped slash is a separator", "file:///a%2Fb", {"/a/b"}},
      {"trailing slash kept", "file:///dir/", {"/dir/"}},
      {"order kept, LF or CRLF, no final newline",
       "file:///b\nfile:///a\r\nfile:///c",
       {"/b", "/a", "/c"}},
      {"repeats kept", "file:///a\r\nfile:///a\r\n", {"/a", "/a"}},
      {"comments and blank lines skipped",
       "# from a test\r\n\r\nfile:///a\r\n#file:///b\r\n",
       {"/a"}},
      {"terminating NUL of the data", "file:///a\r\n\0"s, {"/a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PathsFromUriList(c.data), c.paths);
  }
}

TEST(UriListTest, LeavesOutWhatIsNotALocalFileOrCouldNameAnotherOne) {
  // A refused line drops out alone: in both NUL rows the line after it still gives /tmp/b.
  const std::vector<Case> cases = {
      {"other schemes", "http://example.com/a\r\nsmb://server/share/a\r\n", {}},
      {"foreign host", "file://otherhost/tmp/a\r\n", {}},
      {"host with a port", "file://localhost:22/tmp/a\r\n", {}},
      {"relative path", "file:tmp/a\r\n", {}},
      {"no path", "file://\r\nfile://localhost\r\nfile:\r\n", {}},
      {"bare path", "/tmp/a\r\n", {}},
      {"plain words", "just some words", {}},
      {"escaped NUL", "file:///tmp/a%00.txt\r\nfile:///tmp/b\r\n", {"/tmp/b"}},
      {"raw NUL inside", "file:///tmp/a\0.txt\r\nfile:///tmp/b"s, {"/tmp/b"}},
      {"cut escape", "file:///tmp/a%2\r\nfile:///tmp/a%\r\n", {}},
      {"escape that is no number", "file:///tmp/a%zz\r\n", {}},
      {"fragment", "file:///tmp/a.html#part\r\n", {}},
      {"query", "file:///tmp/a?x=1\r\n", {}},
      {"empty data", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PathsFromUriList(c.data), c.paths);
  }
}

}  // namespace
}  // namespace tamsor::platform
