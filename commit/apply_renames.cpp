#include "commit/apply_renames.h"

#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include "commit/apply_plan.h"
#include "core/split_path.h"
#include "core/workspace.h"
#include "platform/item_identity.h"
#include "platform/rename_noreplace.h"

namespace tamsor {
namespace {

std::shared_ptr<const RowNote> Note(RowProblem problem, int error = 0, std::string detail = {}) {
  return std::make_shared<const RowNote>(RowNote{problem, error, std::move(detail)});
}

// The folders renames go through, each opened once and only when it is the folder
// its rows recorded. Bounded, since a list may span more folders than a process may
// hold open.
class FolderCache {
 public:
  // The open folder for a row, or null with the error that prevented it.
  const platform::OpenFolder* Get(const FileEntry& row, std::string_view folderPath, int& error) {
    if (!row.folder.known()) {
      error = ENOENT;
      return nullptr;
    }
    const Key key{row.folder.device, row.folder.inode};
    if (auto found = open_.find(key); found != open_.end())
      return &found->second;
    if (open_.size() >= kMaxOpen)
      open_.clear();
    platform::OpenFolder folder(std::string(folderPath), row.folder);
    if (!folder.isOpen()) {
      error = folder.error();
      return nullptr;
    }
    return &open_.emplace(key, std::move(folder)).first->second;
  }

 private:
  static constexpr std::size_t kMaxOpen = 256;
  struct Key {
    std::uint64_t device, inode;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<std::uint64_t>()(k.inode ^ (k.device << 32));
    }
  };
  std::unordered_map<Key, platform::OpenFolder, KeyHash> open_;
};

// Rows inside a renamed folder follow it: their paths are rewritten to the folder's
// new path, at any depth, so that they are still found. Rows are found by the paths
// they had when Apply began; the index is made at the first folder that is renamed.
class ContentsIndex {
 public:
  explicit ContentsIndex(const FileList& rows) : rows_(rows) {}

  void FolderMoved(FileList& rows, std::uint32_t folderRow, const std::string& oldPath,
                   const std::string& newPath) {
    if (original_.empty()) {
      original_.reserve(rows_.size());
      for (std::uint32_t i = 0; i < rows_.size(); ++i)
        original_.emplace_back(rows_[i].path, i);
      std::sort(original_.begin(), original_.end());
      // Where each row stood at the start, for its own later lookups.
      startPath_.resize(rows_.size());
      for (const auto& [path, row] : original_)
        startPath_[row] = &path;
    }
    const std::string prefix = *startPath_[folderRow] + '/';
    const std::string oldPrefix = oldPath + '/';
    auto it = std::lower_bound(original_.begin(), original_.end(),
                               std::pair<std::string, std::uint32_t>(prefix, 0));
    for (; it != original_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
      std::string& path = rows[it->second].path;
      if (path.compare(0, oldPrefix.size(), oldPrefix) == 0)
        path.replace(0, oldPath.size(), newPath);
    }
  }

 private:
  const FileList& rows_;
  std::vector<std::pair<std::string, std::uint32_t>> original_;
  std::vector<const std::string*> startPath_;
};

// Why a rename that the system refused failed. The old name was checked just before,
// so a missing item on the way to a new name with a '/' is the subfolder.
std::shared_ptr<const RowNote> FailureNote(platform::RenameError error,
                                           const std::string& folderPath, const std::string& to) {
  if (error == EEXIST)
    return Note(RowProblem::kTakenOnDisk, EEXIST, folderPath + to);
  if (const auto slash = to.rfind('/'); error == ENOENT && slash != std::string::npos)
    return Note(RowProblem::kNoSuchSubfolder, ENOENT, folderPath + to.substr(0, slash));
  return Note(RowProblem::kSystemError, error);
}

class ApplyRun {
 public:
  explicit ApplyRun(Workspace& workspace)
      : rows_(workspace.fileList), host_(workspace.host), contents_(workspace.fileList) {}

  ApplyCounts Run() {
    const ApplyPlan plan = PlanRenames(rows_);
    done_.assign(rows_.size(), false);
    for (const Refusal& refusal : plan.refusals) {
      std::string detail;
      if (refusal.otherRow != ApplyPlan::kNoRow)
        detail = rows_[refusal.otherRow].path;
      Fail(refusal.row, Note(refusal.problem, 0, std::move(detail)));
    }
    for (const RenameStep& step : plan.steps) {
      if (!done_[step.row])
        Take(step);
    }
    // Everything else wanted no new name.
    for (std::uint32_t i = 0; i < rows_.size(); ++i) {
      if (!done_[i])
        Finish(i, kStatusSkip, nullptr);
    }
    return counts_;
  }

 private:
  void Take(const RenameStep& step) {
    FileEntry& row = rows_[step.row];
    const std::string folderPath(FolderPart(row));
    int error = 0;
    const platform::OpenFolder* folder = folders_.Get(row, folderPath, error);
    if (folder == nullptr) {
      Fail(step.row, Note(RowProblem::kFolderChanged, error, folderPath));
      return;
    }
    const bool fromTemporary = step.kind == RenameStep::Kind::kFromTemporary;
    const std::string& from = fromTemporary ? temporaries_[step.row] : row.title;
    // Only the very item that was listed is renamed.
    const platform::ItemAt item = platform::LookAt(folder->fd(), from);
    if (!item.identity.known()) {
      Fail(step.row, Note(RowProblem::kItemGone, item.error));
      return;
    }
    if (!(item.identity == row.item)) {
      Fail(step.row, Note(RowProblem::kItemReplaced));
      return;
    }
    const std::string to = step.kind == RenameStep::Kind::kToTemporary
                               ? platform::UniqueTemporaryName(row.title, row.newName)
                               : row.newName;
    const platform::RenameError renameError =
        platform::RenameNoReplaceAt(folder->fd(), from, folder->fd(), to);
    if (renameError != 0) {
      if (fromTemporary)
        PutBack(step.row, *folder, folderPath);
      Fail(step.row, FailureNote(renameError, folderPath, to));
      return;
    }
    const std::string oldPath = folderPath + from;
    const std::string newPath = folderPath + to;
    if (item.isFolder)
      contents_.FolderMoved(rows_, step.row, oldPath, newPath);
    if (step.kind == RenameStep::Kind::kToTemporary) {
      temporaries_[step.row] = to;
      return;  // the row ends with its last step
    }
    temporaries_.erase(step.row);
    row.title = row.newName;
    row.path = newPath;
    Finish(step.row, kStatusSuccess, nullptr);
  }

  // The last step of a cycle failed: the item goes back from its temporary name to
  // its old one, which the failed step left free.
  void PutBack(std::uint32_t index, const platform::OpenFolder& folder,
               const std::string& folderPath) {
    FileEntry& row = rows_[index];
    const std::string temporary = temporaries_[index];
    if (platform::RenameNoReplaceAt(folder.fd(), temporary, folder.fd(), row.title) == 0) {
      if (row.isFolder)
        contents_.FolderMoved(rows_, index, folderPath + temporary, folderPath + row.title);
      return;
    }
    // Its old name was taken meanwhile: the row follows the item to where it is.
    row.title = temporary;
    row.path = folderPath + temporary;
  }

  void Fail(std::uint32_t row, std::shared_ptr<const RowNote> note) {
    Finish(row, kStatusFail, std::move(note));
  }

  void Finish(std::uint32_t index, std::string_view status, std::shared_ptr<const RowNote> note) {
    FileEntry& row = rows_[index];
    row.status = status;
    row.note = std::move(note);
    done_[index] = true;
    if (status == kStatusSuccess) {
      ++counts_.success;
    } else if (status == kStatusFail) {
      ++counts_.fail;
    } else {
      ++counts_.skip;
    }
    host_.StepProgress();
  }

  FileList& rows_;
  WindowHost& host_;
  FolderCache folders_;
  ContentsIndex contents_;
  std::vector<bool> done_;
  std::unordered_map<std::uint32_t, std::string> temporaries_;
  ApplyCounts counts_;
};

}  // namespace

std::string ResultLine(const ApplyCounts& counts) {
  return "Result - Success : " + std::to_string(counts.success) +
         ", Fail : " + std::to_string(counts.fail) + ", Skip : " + std::to_string(counts.skip);
}

OperationEnd ApplyRenames(Workspace& workspace, const OperationWorker& /*worker*/) {
  WindowHost& host = workspace.host;
  host.ResetProgress(workspace.fileList.size());
  host.SetStatusText("Renaming...Please wait", true);
  const ApplyCounts counts = ApplyRun(workspace).Run();
  host.RepaintList();
  host.SetStatusText(ResultLine(counts), false);
  return OperationEnd::kFinished;
}

}  // namespace tamsor
