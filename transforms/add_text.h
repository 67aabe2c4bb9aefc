#pragma once

#include <string>
#include <string_view>

#include "core/operation_runner.h"
#include "core/split_path.h"
#include "core/tentative_rows.h"
#include "platform/code_page.h"

namespace tamsor {

// The added text in front of the whole name.
void AddHead(std::string& name, std::string_view text);

// The added text after the name part and before the extension (the part from the
// last dot). Only the name and extension of the split are kept: whatever the rules
// read as a drive or folder is dropped, since a new name cannot move a file.
// The program reads names with kPosix; kWindows is there for the designed behaviour.
void AddTail(std::string& name, std::string_view text, CodePage codePage,
             PathRules rules = PathRules::kPosix);

// The proposed date text, "_2010-03-05" for 5 March 2010 (month 1..12, day 1..31).
std::string DateText(int year, int month, int day);

// DateText for the local date now; empty only if the clock cannot be read.
std::string TodayDateText();

// The operations: the dialog's text added to every row's new name, in front (head) or
// before the extension (tail, date); every row whose new name then differs from its
// title is "Ready".
void PreviewAddHead(Workspace& workspace, const OperationWorker& worker);
void PreviewAddTail(Workspace& workspace, const OperationWorker& worker);
void PreviewAddDate(Workspace& workspace, const OperationWorker& worker);

// The same loops over one part of what a preview would make of the rows, with the text
// given: what the live preview shows while the dialog is open. Today's date is the tail.
void TentativeAddHead(const TentativeRows::Part& rows, std::string_view text);
void TentativeAddTail(const TentativeRows::Part& rows, std::string_view text, CodePage codePage);

}  // namespace tamsor
