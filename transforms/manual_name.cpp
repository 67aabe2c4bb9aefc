#include "transforms/manual_name.h"

namespace tamsor {

bool TakeManualName(FileEntry& row, std::string_view typed) {
  if (typed == row.title)
    return false;
  row.newName.assign(typed);
  row.status = kStatusReady;
  return true;
}

}  // namespace tamsor
