#pragma once

// The previews every case that needs one runs: what each one's dialog holds and, worked
// out here without the program's code, the new name and status it must give each row.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_list.h"
#include "core/preview_inputs.h"
#include "operations/operation_table.h"

namespace bench {

// `text` put in front of the last dot of `name`, or at its end when it has none.
std::string BeforeExtension(std::string_view name, std::string_view text);

struct Expected {
  std::string newName;
  bool ready;
};

struct Preview {
  std::string name;
  tamsor::OperationCode code;
  tamsor::ReplaceInputs replace;  // what the find-and-replace dialog holds
  std::string addedText;          // what the add-text dialog holds
  std::function<Expected(tamsor::FileList::ConstRow row, std::size_t index)> expect;
  bool afterTail = false;             // cancel: there must be a preview to throw away
  tamsor::CaseOptions caseOptions{};  // what the case dialog holds
};

// Every preview, in the table's order: plain replace, pattern replace, delete name,
// head, tail, today's date, numbering, cancel, group substitution, case change.
std::vector<Preview> Previews();
inline constexpr std::size_t kReplacePreview = 0;
inline constexpr std::size_t kTailPreview = 4;

// Every row's new name and status as `preview` must leave them.
void CheckPreview(const tamsor::FileList& rows, const Preview& preview, const char* where);

// The dialog controls the previews read while they run, as the user left them.
void FillDialogs(const Preview& preview);

}  // namespace bench
