#pragma once

#include <ctime>
#include <string>

#include "core/operation_runner.h"
#include "core/preview_inputs.h"

namespace tamsor {

// The proposed format of a per-item date: "_2010-03-05" for a file of 5 March 2010.
inline constexpr const char* kDefaultDateFormat = "_%Y-%m-%d";

// `time` written in the strftime `format` (bytes, with the month and day names of the
// locale), however long that makes it; empty for an empty format.
std::string FormatDate(const std::tm& time, const std::string& format);

// The operation for a date of each item's own (modification, or the photo's with the
// modification date where there is none): the dialog's text is the format, and the
// date goes where the tail goes. The dates are read here, with the progress bar, the
// photos' by the photo date reader in a process of its own; the status bar then says
// how many items had no photo date, how many could not be read in time (both took the
// modification date), and how many had no date at all or got no text from the format,
// which keep their new names.
void PreviewAddItemDates(Workspace& workspace, const OperationWorker& worker, DateSource source);

}  // namespace tamsor
