// Case change: the program's shortcut for ASCII against ICU alone, and the bytes outside
// the part changed, whatever the input and the code page.
#include <cstdlib>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "transforms/change_case.h"
#include "transforms/name_part.h"

using namespace tamsor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string_view name = input.Next();
  static constexpr LetterCase kCases[] = {LetterCase::kUpper, LetterCase::kLower,
                                          LetterCase::kTitle, LetterCase::kSentence};
  static constexpr CasePart kParts[] = {CasePart::kName, CasePart::kExtension,
                                        CasePart::kNameAndExtension, CasePart::kName};
  const CaseOptions options{kCases[(input.Flag(0) ? 1 : 0) + (input.Flag(1) ? 2 : 0)],
                            kParts[(input.Flag(2) ? 1 : 0) + (input.Flag(3) ? 2 : 0)],
                            input.Flag(4)};
  const CodePage cp = input.codePage();

  std::string chosen, icu;
  CaseChanger(options, cp).Change(name, chosen);
  CaseChanger(options, cp, CaseMapping::kIcu).Change(name, icu);
  if (chosen != icu)
    std::abort();
  // The part left alone keeps its bytes, and so does the dot between the two.
  const NameParts parts = SplitAtExtension(name, cp);
  const std::size_t dotEnd = parts.name.end + (parts.extension ? 1 : 0);
  if (options.part == CasePart::kName &&
      !std::string_view(chosen).ends_with(name.substr(parts.name.end)))
    std::abort();
  if (options.part == CasePart::kExtension &&
      !std::string_view(chosen).starts_with(name.substr(0, dotEnd)))
    std::abort();
  if (options.part == CasePart::kExtension && !parts.extension && chosen != name)
    std::abort();
  return 0;
}
