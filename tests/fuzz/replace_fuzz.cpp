// Plain replacement: checked against a plain walk over whole characters, and for
// the properties that must hold whatever the input.
#include <cstdlib>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "transforms/replace.h"

using namespace tamsor;

namespace {

// Positions of the occurrences the replacement must find: at character boundaries,
// left to right, the walk starting afresh after each occurrence.
std::size_t CountOccurrences(std::string_view text, std::string_view find, CodePage cp) {
  if (find.empty())
    return 0;
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    if (text.compare(pos, find.size(), find) == 0) {
      ++count;
      pos += find.size();
    } else {
      pos += CharLength(text, pos, cp);
    }
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string_view text = input.Next();
  const std::string_view find = input.Next();
  const std::string_view replacement = input.Next();
  const bool ignoreCase = input.Flag(0);
  const CodePage cp = input.codePage();

  const std::string out = ReplaceAll(text, find, replacement, ignoreCase, cp);
  const std::string upperText = ignoreCase ? AsciiUpper(text) : std::string(text);
  const std::string upperFind = ignoreCase ? AsciiUpper(find) : std::string(find);
  const std::size_t n = CountOccurrences(upperText, upperFind, cp);
  if (n == 0 && out != text)
    std::abort();
  if (out.size() != text.size() - n * find.size() + n * replacement.size())
    std::abort();
  // Putting the found text back in gives the input, but for the case of found letters.
  const std::string same = ReplaceAll(text, find, find, ignoreCase, cp);
  if (AsciiUpper(same) != AsciiUpper(text))
    std::abort();
  if (!ignoreCase && same != text)
    std::abort();
  return 0;
}
