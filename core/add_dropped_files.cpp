#include "core/add_dropped_files.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "core/split_path.h"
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

// Looks at the dropped paths on another thread, ahead of the loop that adds them: a
// look is a system call, and the rest of adding a row is work of about the same size,
// so on two cores they overlap. The looks are handed over in order through a ring, so
// that a drop of a million paths holds a few thousand of them at a time.
class LookAhead {
 public:
  // `listed`: the paths not to look at (rows already in the list); only read here.
  LookAhead(const std::vector<std::string>& drop,
            const std::unordered_set<std::string_view>& listed)
      : drop_(drop), listed_(listed) {
    if (drop.size() < kWorthAThread || std::thread::hardware_concurrency() < 2)
      return;
    ring_.resize(kRing);
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      ring_.clear();  // no thread to be had: each path is looked at when it is added
    }
  }
  ~LookAhead() {
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable())
      thread_.join();
  }
  LookAhead(const LookAhead&) = delete;
  LookAhead& operator=(const LookAhead&) = delete;

  // What the path at `index` names, when `wanted`; asked for in order, every index
  // once, so that the ring moves on past paths that are not added.
  platform::ItemAt At(std::size_t index, bool wanted) {
    if (!thread_.joinable())
      return wanted ? platform::LookAt(drop_[index]) : platform::ItemAt{};
    while (looked_.load(std::memory_order_acquire) <= index)
      std::this_thread::yield();
    const platform::ItemAt item = ring_[index % kRing];
    taken_.store(index + 1, std::memory_order_release);
    return item;
  }

 private:
  static constexpr std::size_t kWorthAThread = 4096;
  static constexpr std::size_t kRing = 4096;

  void Run() {
    for (std::size_t i = 0; i < drop_.size(); ++i) {
      while (i - taken_.load(std::memory_order_acquire) >= kRing) {
        if (stop_.load(std::memory_order_relaxed))
          return;
        std::this_thread::yield();
      }
      if (stop_.load(std::memory_order_relaxed))
        return;
      const std::string& path = drop_[i];
      ring_[i % kRing] = path.size() <= kLongestPath && !listed_.contains(path)
                             ? platform::LookAt(path)
                             : platform::ItemAt{};
      looked_.store(i + 1, std::memory_order_release);
    }
  }

  const std::vector<std::string>& drop_;
  const std::unordered_set<std::string_view>& listed_;
  std::vector<platform::ItemAt> ring_;
  std::atomic<std::size_t> looked_{0};  // paths looked at so far
  std::atomic<std::size_t> taken_{0};   // looks handed to the loop so far
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

void AddDroppedFiles(Workspace& workspace, std::vector<std::string>& drop,
                     const OperationWorker& worker) {
  FileList& rows = workspace.fileList;
  WindowHost& host = workspace.host;
  const std::size_t existing = rows.size();

  // Only the rows that were listed before this drop count as duplicates, so two
  // equal paths within one drop are both added. The set and the folders below look
  // into the list's paths, which must not move meanwhile: room for every path is
  // reserved first.
  std::size_t dropBytes = 0;
  for (const std::string& path : drop)
    dropBytes += path.size();
  rows.Reserve(drop.size(), dropBytes);
  std::unordered_set<std::string_view> listed;
  listed.reserve(existing);
  for (std::size_t i = 0; i < existing; ++i)
    listed.insert(rows[i].path());

  // Rows dropped together mostly share a folder: it is looked at once per run of them,
  // and a drop that mixes a few folders looks at each once. The names point into the
  // rows' paths.
  constexpr std::size_t kFoldersKept = 4096;
  std::unordered_map<std::string_view, platform::ItemIdentity> folders;
  const std::pair<const std::string_view, platform::ItemIdentity>* lastFolder = nullptr;
  {
    RowBatch batch(host);
    host.SetStatusText("Adding...Please wait", true);
    host.ResetProgress(drop.size());
    LookAhead looks(drop, listed);
    for (std::size_t i = 0; i < drop.size() && !worker.stopRequested(); ++i) {
      std::string& path = drop[i];
      const bool added = path.size() <= kLongestPath && !listed.contains(path);
      // Taken for every path, in order, before the path is released.
      const platform::ItemAt item = looks.At(i, added);
      if (added) {
        // What the path names now is what Apply will rename: it checks these again.
        const platform::EntryKind kind = item.isFolder ? platform::EntryKind::kFolder
                                         : item.isLink ? platform::EntryKind::kUnknown
                                                       : platform::EntryKind::kOther;
        if (const auto icon = host.SmallIconFor(path, kind))
          workspace.icons.push_back(*icon);
        const FileList::Row row = rows.Append(
            path, TitleLength(path), static_cast<std::int32_t>(workspace.icons.size()) - 1,
            item.isFolder, item.identity, platform::ItemIdentity{});
        const std::string_view folder = row.folderPath();
        if (lastFolder == nullptr || folder != lastFolder->first) {
          auto known = folders.find(folder);
          if (known == folders.end()) {
            if (folders.size() >= kFoldersKept)
              folders.clear();
            known = folders.emplace(folder, platform::FolderIdentityOf(std::string(folder))).first;
          }
          lastFolder = &*known;
        }
        row.SetFolder(lastFolder->second);
      }
      // The drop's copy is not needed any more: a drop of a million paths is not held
      // twice.
      std::string().swap(path);
      host.StepProgress();
      host.UpdateFileCount();
    }
  }
  host.SetStatusText("Add complete", false);
  drop.clear();
  drop.shrink_to_fit();  // the drop is released
}

std::vector<std::string> FolderEntryPaths(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty())
    return names;
  platform::ReadFolderNames(folder, platform::FolderIdentityOf(folder),
                            [&names](std::string_view name) { names.emplace_back(name); });
  // std::string compares its bytes as unsigned values, as the names' byte order asks.
  std::sort(names.begin(), names.end());
  const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
  for (std::string& name : names)
    name.insert(0, prefix);
  return names;
}

OperationEnd AddPendingDrop(Workspace& workspace, const OperationWorker& worker) {
  AddDroppedFiles(workspace, workspace.pendingDrop, worker);
  return OperationEnd::kFinished;
}

}  // namespace tamsor
