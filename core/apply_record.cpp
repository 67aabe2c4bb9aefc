/*
 * Builds the compact record of an Apply's renames and answers what is left to undo. Names go into
 * one shared block and folders become numbers, so a step means something only together with its
 * own record. Names and steps are appended in the same order, which trimming relies on.
 */
#include "core/apply_record.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace tamsor {

std::pair<std::uint32_t, bool> FolderNumbering::Number(const std::string& path,
                                                       const platform::ItemIdentity& identity) {
  if (last_ < folders_.size() && folders_[last_].identity == identity &&
      folders_[last_].path == path) {
    return {last_, false};
  }
  // A path cannot contain NUL, so path and identity cannot run together into another folder's key.
  std::string key = path;
  key += '\0';
  key += std::to_string(identity.device) + ':' + std::to_string(identity.inode);
  // The number is the size before the push below, so it is also the folder's index.
  const auto [found, added] =
      numbers_.try_emplace(std::move(key), static_cast<std::uint32_t>(folders_.size()));
  if (added)
    folders_.push_back({path, identity});
  last_ = found->second;
  return {last_, added};
}

void ApplyRecord::AddStep(std::uint32_t folder, std::string_view from, std::string_view to,
                          const platform::ItemIdentity& item, int result) {
  const std::size_t start = names.size();
  names.insert(names.end(), from.begin(), from.end());
  names.insert(names.end(), to.begin(), to.end());
  AddStepOfNames(folder, start, start + from.size(), item, result);
}

// The new name runs to the end of `names`, so call this before appending more: start 10, middle 15
// and size 22 give lengths 5 and 7.
void ApplyRecord::AddStepOfNames(std::uint32_t folder, std::size_t start, std::size_t middle,
                                 const platform::ItemIdentity& item, int result) {
  RecordedStep& step = steps.emplace_back();
  step.names = start;
  step.fromLength = static_cast<std::uint32_t>(middle - start);
  step.toLength = static_cast<std::uint32_t>(names.size() - middle);
  step.item = item;
  step.folder = folder;
  step.result = result;
}

void ApplyRecord::KeepSteps(std::size_t count) {
  if (count >= steps.size())
    return;
  // Must precede the resize of `steps`, which drops the step whose offset is read here.
  names.resize(steps[count].names);
  steps.resize(count);
  std::erase_if(claims, [count](const auto& claim) { return claim.first >= count; });
}

std::size_t ApplyRecord::ItemsToUndo() const {
  if (undone)
    return 0;
  if (itemsOnDisk)
    return *itemsOnDisk;
  if (steps.empty())
    return itemsRenamed;
  // An item moved through a temporary name has several steps but counts once.
  std::unordered_set<platform::ItemIdentity, platform::ItemIdentityHash> items;
  for (const RecordedStep& step : steps) {
    if (step.ToUndo())
      items.insert(step.item);
  }
  return items.size();
}

bool ApplyRecord::AnyToUndo() const {
  if (undone)
    return false;
  // Leftovers alone suffice, so this can be true while ItemsToUndo gives 0.
  if (itemsOnDisk)
    return *itemsOnDisk != 0 || leftoversOnDisk;
  if (steps.empty())
    return itemsRenamed != 0;
  return std::any_of(steps.begin(), steps.end(),
                     [](const RecordedStep& step) { return step.ToUndo(); });
}

std::size_t ApplyRecord::DoneCount() const {
  std::size_t done = 0;
  // Steps without an outcome (-1) are not counted; undone ones still are.
  for (const RecordedStep& step : steps)
    done += step.result == 0;
  return done;
}

}  // namespace tamsor
