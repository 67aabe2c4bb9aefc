#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/operation_runner.h"
#include "core/preview_inputs.h"
#include "core/tentative_rows.h"
#include "platform/code_page.h"

namespace tamsor {

// The number that the `index`-th numbered row gets (from 0): start + index * step,
// held at the ends of the 64-bit range instead of wrapping past them.
std::int64_t NumberAt(const NumberingOptions& options, std::size_t index);

// How many digits the numbers of a run of `count` rows are written with: the options'
// own count, or for kAutoDigits as many as the widest of the run's numbers needs. 0
// means as many as each number needs.
int NumberWidth(const NumberingOptions& options, std::size_t count);

// `number` in decimal, a minus sign in front of a negative one, its digits padded with
// zeros in front to `width` (a number that needs more keeps them all).
std::string NumberText(std::int64_t number, int width);

// Adds `number`, written `width` digits wide, and the options' separator to the name,
// in place: in front of it, or before its extension as the tail goes.
void AddNumber(std::string& name, std::int64_t number, int width, const NumberingOptions& options,
               CodePage codePage);

// The name with the `index`-th number of a run of `count` numbered rows.
std::string NumberedName(std::string name, std::size_t index, std::size_t count,
                         const NumberingOptions& options, CodePage codePage);

// The operation: the rows numbered in list order with the workspace's options; every
// numbered row is "Ready". Folders left out by the options are not touched.
void PreviewNumbering(Workspace& workspace, const OperationWorker& worker);

// The same over one part of what a preview would make of the rows, with the options
// given: what the live preview shows while the dialog is open. The rows that take a
// number in the part; and the part numbered from the `first`-th number of a run of
// `count` numbered rows in all.
std::size_t TentativeNumberedRows(const TentativeRows::Part& rows, const NumberingOptions& options);
void TentativeNumbering(const TentativeRows::Part& rows, const NumberingOptions& options,
                        CodePage codePage, std::size_t first, std::size_t count);

}  // namespace tamsor
