#include "core/file_list.h"

#include <algorithm>
#include <unordered_set>

#include "core/apply_record.h"

namespace tamsor {

std::string FileCountText(std::size_t rowCount) {
  std::string text(kFileCountPrefix);
  text += std::to_string(rowCount);
  return text;
}

std::size_t ApplyRecord::ItemsToUndo() const {
  if (undone)
    return 0;
  if (steps.empty())
    return itemsRenamed;
  std::unordered_set<platform::ItemIdentity, platform::ItemIdentityHash> items;
  for (const ApplyStep& step : steps) {
    if (step.ToUndo())
      items.insert(step.item);
  }
  return items.size();
}

bool ApplyRecord::AnyToUndo() const {
  if (undone)
    return false;
  if (steps.empty())
    return itemsRenamed != 0;
  return std::any_of(steps.begin(), steps.end(),
                     [](const ApplyStep& step) { return step.ToUndo(); });
}

std::size_t ApplyRecord::DoneCount() const {
  std::size_t done = 0;
  for (const ApplyStep& step : steps)
    done += step.result == 0;
  return done;
}

}  // namespace tamsor
