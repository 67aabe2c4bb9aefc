#pragma once

#include <string_view>

#include "core/file_list.h"

namespace tamsor {

// A name typed by hand for one row, as bytes. It becomes the row's new name and the
// row "Ready", unless it is the row's title byte for byte: then the row keeps what it
// had, an earlier preview's result and status included. True when the row changed.
bool TakeManualName(FileList::Row row, std::string_view typed);

}  // namespace tamsor
