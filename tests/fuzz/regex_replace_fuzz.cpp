// The pattern walk: it always ends (the fuzzer's time limit catches a loop or a
// pathological pattern escaping its limits), a name without a match is left alone,
// and every match receives the replacement exactly once.
#include <cstdlib>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "transforms/regex_replace.h"

using namespace tamsor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string_view pattern = input.Next();
  const std::string_view text = input.Next();
  const BytePattern compiled(pattern, input.Flag(0));

  const auto removed = compiled.ReplaceAll(text, "");
  const auto one = compiled.ReplaceAll(text, "\x01");
  const auto two = compiled.ReplaceAll(text, "\x01\x02");
  if (removed.has_value() != one.has_value() || one.has_value() != two.has_value())
    std::abort();
  if (!removed)
    return 0;
  if (removed->size() > text.size())
    std::abort();
  // Each match adds the replacement's length once: n matches, n and 2n bytes.
  const std::size_t matches = one->size() - removed->size();
  if (two->size() - removed->size() != 2 * matches)
    std::abort();
  if (matches == 0)
    std::abort();  // a result means at least one match
  if (compiled.ReplaceAll(text, "\x01") != one)
    std::abort();  // no state carried over
  return 0;
}
