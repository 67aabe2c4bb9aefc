#pragma once

#include <string>
#include <string_view>

#include "core/operation_runner.h"
#include "core/preview_inputs.h"
#include "core/tentative_rows.h"
#include "platform/code_page.h"

namespace tamsor {

// Upper-cases the ASCII letters only; every other byte, and the length, stay.
std::string AsciiUpper(std::string_view text);

// Replaces every occurrence of `find` in `text`, left to right, never overlapping and
// never searching inserted text again. An occurrence must begin on a character
// boundary of the code page. With `ignoreCase`, ASCII letters match either case and
// the rest of the text keeps its own case.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                       bool ignoreCase, CodePage codePage);

// The same, written into `out` (which must not be `text`): true when there was an
// occurrence and `out` holds the result; false, and `out` untouched, when there was none.
bool ReplaceAllInto(std::string_view text, std::string_view find, std::string_view replacement,
                    bool ignoreCase, CodePage codePage, std::string& out);

// The operation: the find text replaced in the part of every row's new name that the
// scope names; a row whose new name then equals its title has nothing pending, any
// other is "Ready".
void PreviewReplace(Workspace& workspace, const OperationWorker& worker);

// The same loop over one part of what a preview would make of the rows, with the inputs
// given: what the live preview shows while the dialog is open.
void TentativeReplace(const TentativeRows::Part& rows, const ReplaceInputs& inputs,
                      CodePage codePage);

}  // namespace tamsor
