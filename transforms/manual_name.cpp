/*
 * Puts a typed name into a row, judged against its title, not its pending new name.
 */
#include "transforms/manual_name.h"

namespace tamsor {

bool TakeManualName(FileList::Row row, std::string_view typed) {
  if (typed == row.title())
    return false;
  row.SetNewName(typed);
  row.SetStatus(RowStatus::kReady);
  return true;
}

}  // namespace tamsor
