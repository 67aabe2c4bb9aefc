#include "core/add_dropped_files.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/folder_looks.h"
#include "core/look_ahead.h"
#include "core/split_path.h"
#include "core/tree_walk.h"
#include "core/workspace.h"
#include "platform/item_identity.h"

namespace tamsor {
namespace {

// The longest path the system takes (PATH_MAX counts the terminating zero); a longer
// one names no file. Such a path is left out here rather than in the drop's URL
// reader, so that paths from the command line, which also arrive here, are treated
// the same.
constexpr std::size_t kLongestPath = PATH_MAX - 1;

// Whatever happens inside the loop, the rows added so far reach the view.
class RowBatch {
 public:
  explicit RowBatch(WindowHost& host) : host_(host) { host_.BeginRowBatch(); }
  ~RowBatch() { host_.EndRowBatch(); }
  RowBatch(const RowBatch&) = delete;
  RowBatch& operator=(const RowBatch&) = delete;

 private:
  WindowHost& host_;
};

// Makes room in the list for every path of the drop. Into an empty list the drop's own
// block of paths is taken as the list's, the rows pointing into it (true): a drop of a
// million paths is neither copied nor held twice. Either way the list's paths do not
// move while the drop is added.
bool MakeRoom(Workspace& workspace, platform::PathList& drop) {
  FileList& rows = workspace.fileList;
  const bool adopted = rows.empty();
  if (adopted) {
    rows.AdoptPathBytes(drop.TakeBytes());
    rows.Reserve(drop.size(), 0);
  } else {
    rows.Reserve(drop.size(), drop.byteCount());
  }
  ReserveIcons(workspace.icons, drop.size());
  return adopted;
}

// Which dropped paths become rows: those the system can name and that no row listed
// before this drop holds, so that two equal paths within one drop are both added.
class NewPaths {
 public:
  explicit NewPaths(const FileList& listedBefore) {
    listed_.reserve(listedBefore.size());
    for (const FileList::ConstRow row : listedBefore)
      listed_.insert(row.path());
  }
  bool operator()(std::string_view path) const {
    return path.size() <= kLongestPath && (listed_.empty() || !listed_.contains(path));
  }

 private:
  std::unordered_set<std::string_view> listed_;
};

// Appends the row of the drop's path `i`, with its icon. What the path names now is what
// Apply will rename: it checks these again.
void AppendRow(Workspace& workspace, const platform::PathList& drop, std::size_t i, bool adopted,
               const FolderLooks::Looked& looked) {
  const std::string_view path = drop[i];
  const platform::ItemAt& item = looked.item;
  const platform::EntryKind kind = item.isFolder ? platform::EntryKind::kFolder
                                   : item.isLink ? platform::EntryKind::kUnknown
                                                 : platform::EntryKind::kOther;
  if (const auto icon = workspace.host.SmallIconFor(path, kind))
    workspace.icons.push_back(*icon);
  const auto icon = static_cast<std::int32_t>(workspace.icons.size()) - 1;
  const std::size_t titleLength = TitleLength(path);
  if (adopted) {
    workspace.fileList.AppendAt(drop.StartOf(i), path.size(), titleLength, icon, item.isFolder,
                                item.identity, looked.folder);
  } else {
    workspace.fileList.Append(path, titleLength, icon, item.isFolder, item.identity, looked.folder);
  }
}

// The walk's sight of a drop, when it has one item for each path. A folder that has
// changed since it was read (the walk took a while, or an Apply ran meanwhile) is left
// out: its paths are looked at, and its names read again when they are wanted.
const WalkSight* UsableSight(WalkSight* sight, std::size_t paths) {
  if (sight == nullptr || sight->items.size() != paths)
    return nullptr;
  for (WalkSight::Folder& folder : sight->folders) {
    if (!(platform::FolderChangeTime(folder.path, folder.identity) == folder.changed) ||
        !folder.changed.known()) {
      folder.changed = {};
      folder.numbersTrusted = false;
    }
  }
  return sight;
}

// What the walk saw of the path `i`, where that says what a look would: an entry of a
// listing that numbers entries as a look does, of a known kind.
std::optional<FolderLooks::Looked> SeenAt(const WalkSight& sight, std::size_t i) {
  const WalkSight::Item& item = sight.items[i];
  if (item.folder == WalkSight::kNoFolder)
    return std::nullopt;
  const WalkSight::Folder& folder = sight.folders[item.folder];
  if (!folder.numbersTrusted)
    return std::nullopt;
  const std::optional<platform::ItemAt> seen =
      platform::ItemOfEntry({folder.identity.device, item.inode}, item.kind);
  if (!seen)
    return std::nullopt;
  return FolderLooks::Looked{*seen, folder.identity};
}

}  // namespace

void AddDroppedFiles(Workspace& workspace, platform::PathList& drop,
                     const OperationWorker& worker) {
  WindowHost& host = workspace.host;
  const bool adopted = MakeRoom(workspace, drop);
  const NewPaths isNew(workspace.fileList);
  {
    RowBatch batch(host);
    host.SetStatusText("Adding...Please wait", true);
    host.ResetProgress(drop.size());
    // The paths are looked at a ring ahead of the loop, on a thread of their own; what
    // the walk that collected them saw needs no look.
    FolderLooks folders;
    const WalkSight* sight = UsableSight(worker.walkSight(), drop.size());
    // With the walk's sight the looks are mostly taken from it, which is not worth a
    // thread.
    LookAhead looks(drop.size(), /*aside=*/sight == nullptr,
                    [&drop, &isNew, &folders, sight](std::size_t i) {
                      const std::string_view path = drop[i];
                      if (!isNew(path))
                        return FolderLooks::Looked{};
                      if (sight != nullptr) {
                        if (const std::optional<FolderLooks::Looked> seen = SeenAt(*sight, i))
                          return *seen;
                      }
                      return folders.Look(path);
                    });
    for (std::size_t i = 0; i < drop.size() && !worker.stopRequested(); ++i) {
      const FolderLooks::Looked looked = looks.At(i);  // taken for every path, in order
      if (isNew(drop[i]))
        AppendRow(workspace, drop, i, adopted, looked);
      host.StepProgress();
      host.UpdateFileCount();
    }
  }
  host.SetStatusText(AddCompleteText(worker.walkNote()), false);
  drop.clear();  // the drop is released
  // The walk's readings of the folders serve the first check of new names there, as
  // long as the folders have not changed since.
  if (WalkSight* sight = worker.walkSight()) {
    for (WalkSight::Folder& folder : sight->folders) {
      if (folder.namesKept)
        workspace.folderNames.TakeReading(folder.identity, folder.changed, std::move(folder.names));
    }
    *sight = {};
  }
}

std::string AddCompleteText(const WalkNote& walk) {
  std::string text = walk.stopped ? "Add stopped" : "Add complete";
  if (walk.unreadableFolders == 1)
    text += " - 1 folder could not be read";
  else if (walk.unreadableFolders > 1)
    text += " - " + std::to_string(walk.unreadableFolders) + " folders could not be read";
  return text;
}

void AddDropped(Workspace& workspace, const OperationWorker& worker) {
  AddDroppedFiles(workspace, worker.paths(), worker);
}

}  // namespace tamsor
