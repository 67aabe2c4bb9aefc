#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/operation_runner.h"
#include "core/preview_inputs.h"
#include "core/tentative_rows.h"
#include "platform/code_page.h"

namespace tamsor {

// How the case change maps a name. kChosen is the program's: a part of a name that is
// ASCII alone by the program's own rules, which give what ICU gives, far quicker, and
// any other through ICU, passing over the runs of it that have no case. kIcu takes
// every run of every part through ICU's mappings, for tests and measurements.
enum class CaseMapping { kChosen, kIcu };

// Changes the letter case of names and removes their accents, in ICU's root locale: "ß"
// becomes "SS" in upper case, the dotless "ı" becomes "I", a Greek capital sigma at the
// end of a word becomes "ς" in lower case.
//
// A name is read as the rest of the program reads it: UTF-8 (strictly, as CharLength
// splits it), CP949 one two-byte character at a time where it converts back to the
// same two bytes, or ISO-8859-1. Bytes that do not decode stay as they are, where they
// are, and end a word; a character whose new form the code page cannot hold keeps its
// own bytes, and so does every character the change leaves as it was, so that a name in
// decomposed jamo comes back byte for byte.
//
// Words end at spaces, '_', '-', '.' and where ICU's word breaker ends them, so that
// "don't" is one word. Title case gives the first letter of every word its title form
// and lowers the rest; sentence case does so for the first word that holds a letter
// only. The name before its extension and the extension after its dot are changed
// apart: the dot ends the name for Greek's final sigma as for a word.
//
// Removing accents drops every nonspacing mark and gives a precomposed character whose
// canonical decomposition holds one its base letter ("é", "ñ", "Å" become "e", "n",
// "A"); any other character (a Hangul syllable, "ø") keeps its bytes.
//
// One changer serves a whole run: it keeps ICU's word breaker, the code page's
// converter and its buffers from name to name.
class CaseChanger {
 public:
  CaseChanger(const CaseOptions& options, CodePage codePage,
              CaseMapping mapping = CaseMapping::kChosen);
  ~CaseChanger();
  CaseChanger(const CaseChanger&) = delete;
  CaseChanger& operator=(const CaseChanger&) = delete;

  // `name` changed, written into `out` (which must not be `name`).
  void Change(std::string_view name, std::string& out);

 private:
  class Unicode;  // what ICU needs, made at the first part that is not ASCII alone
  void ChangePart(std::string_view part, LetterCase letterCase, std::string& out);

  const CaseOptions options_;
  const CodePage codePage_;
  const CaseMapping mapping_;
  std::unique_ptr<Unicode> unicode_;
};

// The same for one name.
std::string ChangeCase(std::string_view name, const CaseOptions& options, CodePage codePage);

// The operation: the case of every row's new name changed as the options say; a row
// whose new name then equals its title has nothing pending, any other is "Ready".
void PreviewChangeCase(Workspace& workspace, const OperationWorker& worker);

// The same loop over one part of what a preview would make of the rows, with the options
// given: what the live preview shows while the dialog is open.
void TentativeChangeCase(const TentativeRows::Part& rows, const CaseOptions& options,
                         CodePage codePage);

}  // namespace tamsor
