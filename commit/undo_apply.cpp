#include "commit/undo_apply.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commit/apply_plan.h"
#include "commit/apply_renames.h"
#include "commit/journal.h"
#include "commit/rename_support.h"
#include "core/workspace.h"

namespace tamsor {
namespace {

// Where a step's item is now, for a step whose outcome the journal does not know (the
// run was killed around it): under its new name, or under a temporary name that the
// rename primitive gave it in the same folder; elsewhere nothing is to be done.
struct Found {
  std::string name;
  bool alsoUnderOldName = false;  // a killed link-then-unlink left both names
};

// The names in the folder that the killed run's own process gave as temporary names.
std::vector<std::string> TemporaryNamesOf(int folderFd, long long processId) {
  const std::string prefix =
      std::string(platform::kTemporaryPrefix) + std::to_string(processId) + ".";
  std::vector<std::string> names;
  platform::ListFolderAt(folderFd, [&](std::string_view name, std::uint64_t, platform::EntryKind) {
    if (name.starts_with(prefix))
      names.emplace_back(name);
  });
  return names;
}

std::optional<Found> FindKilledStep(int folderFd, const ApplyStep& step, long long processId) {
  const platform::ItemAt atNew = platform::LookAt(folderFd, step.to);
  const platform::ItemAt atOld = platform::LookAt(folderFd, step.from);
  if (atNew.identity == step.item && atNew.identity.known())
    return Found{step.to, atOld.identity == step.item};
  if (atOld.identity == step.item)
    return std::nullopt;  // never moved
  for (const std::string& name : TemporaryNamesOf(folderFd, processId)) {
    if (platform::LookAt(folderFd, name).identity == step.item)
      return Found{name, false};
  }
  return std::nullopt;
}

// An empty file or folder that the killed run made itself to claim a name (its journal
// says it was about to), on a file system without the no-replace rename, is removed:
// when it is empty and was made since the run began.
void RemovePlaceholder(int folderFd, const std::string& name, std::time_t begun) {
  struct stat st {};
  if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_ctime + 1 < begun) {
    return;
  }
  if (S_ISREG(st.st_mode) && st.st_size == 0) {
    ::unlinkat(folderFd, name.c_str(), 0);
  } else if (S_ISDIR(st.st_mode)) {
    ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);  // only succeeds when empty
  }
}

// The temporary names of the killed run in one folder that hold no listed item: the
// placeholders it made for them.
void RemoveStrayTemporaries(int folderFd, long long processId, std::time_t begun,
                            const platform::LargeVector<ApplyStep>& steps) {
  for (const std::string& name : TemporaryNamesOf(folderFd, processId)) {
    const platform::ItemIdentity here = platform::LookAt(folderFd, name).identity;
    bool listed = false;
    for (const ApplyStep& step : steps)
      listed = listed || step.item == here;
    if (!listed)
      RemovePlaceholder(folderFd, name, begun);
  }
}

// The first row of each item, found by the item's identity: a flat table, since Undo
// looks up every item of an Apply that may have renamed a million.
class RowsByItem {
 public:
  static constexpr std::uint32_t kNoRow = UINT32_MAX;

  explicit RowsByItem(const FileList& rows) {
    std::size_t size = 64;
    while (size < rows.size() * 2)
      size *= 2;
    slots_.assign(size, Slot{});
    for (std::uint32_t i = 0; i < rows.size(); ++i) {
      const platform::ItemIdentity& item = rows[i].item();
      if (!item.known())
        continue;
      Slot& slot = SlotOf(item);
      if (slot.row == kNoRow)
        slot = Slot{item, i};
    }
  }

  std::uint32_t RowOf(const platform::ItemIdentity& item) {
    return item.known() ? SlotOf(item).row : kNoRow;
  }

  // Called a few steps ahead: the table is far larger than the caches.
  void Prefetch(const platform::ItemIdentity& item) const {
    __builtin_prefetch(&slots_[FirstSlot(item)]);
  }

 private:
  struct Slot {
    platform::ItemIdentity item;
    std::uint32_t row = kNoRow;
  };
  std::size_t FirstSlot(const platform::ItemIdentity& item) const {
    return platform::ItemIdentityHash()(item) & (slots_.size() - 1);
  }
  Slot& SlotOf(const platform::ItemIdentity& item) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = FirstSlot(item);
    while (slots_[at].row != kNoRow && !(slots_[at].item == item))
      at = (at + 1) & mask;
    return slots_[at];
  }
  std::vector<Slot> slots_;
};

class UndoRun {
 public:
  UndoRun(Workspace& workspace, ApplyRecord& record, FolderCache& folders)
      : workspace_(workspace),
        record_(record),
        journal_(record),
        folders_(folders),
        contents_(workspace.fileList),
        // Rows are found by their items, which keep their identity through every rename.
        rowOf_(workspace.fileList),
        rowOutcome_(workspace.fileList.size(), Outcome::kNone) {}

  ApplyCounts Run() {
    for (std::size_t k = record_.steps.size(); k-- > 0;) {
      if (k >= 2) {
        const ApplyStep& ahead = record_.steps[k - 2];
        rowOf_.Prefetch(ahead.item);
        folders_.PrefetchSlot(ahead.folderIdentity, ahead.item);
      }
      if (k >= 1) {
        const ApplyStep& next = record_.steps[k - 1];
        folders_.PrefetchName(next.folderIdentity, next.item);
      }
      ApplyStep& step = record_.steps[k];
      if (step.ToUndo())
        UndoStep(k, step);
      workspace_.host.StepProgress();
    }
    journal_.Line("undone");
    journal_.Flush();
    record_.undone = true;
    // An item counts once, however many steps (a cycle's temporary name) it took.
    ApplyCounts counts;
    for (const Outcome outcome : rowOutcome_) {
      if (outcome != Outcome::kNone)
        ++(outcome == Outcome::kFailed ? counts.fail : counts.success);
    }
    for (const auto& [item, failed] : rowlessFailed_)
      ++(failed ? counts.fail : counts.success);
    return counts;
  }

 private:
  void UndoStep(std::size_t k, ApplyStep& step) {
    int error = 0;
    const platform::OpenFolder* folder = folders_.Get(step.folderIdentity, step.folder, error);
    if (folder == nullptr) {
      Failed(step, MakeNote(RowProblem::kFolderChanged, error, step.folder));
      return;
    }
    // The item's name now: the step's new name, or where a killed run left it.
    std::string killedAt;
    const std::string* current = &step.to;
    bool isFolder = false;
    bool byReading = false;
    if (step.result == -1) {
      const std::optional<Found> found = FindKilledStep(folder->fd(), step, record_.processId);
      for (const std::string& claimed : step.claimed) {
        // Under a claimed name is the placeholder, or the item once renamed over it.
        if (!(platform::LookAt(folder->fd(), claimed).identity == step.item))
          RemovePlaceholder(folder->fd(), claimed, record_.begun);
      }
      RemoveStrayTemporaries(folder->fd(), record_.processId, record_.begun, record_.steps);
      if (!found)
        return;  // the item never left its old name
      if (found->alsoUnderOldName) {
        // Both names are the one file: dropping the new one is the whole undo.
        const int unlinked = ::unlinkat(folder->fd(), found->name.c_str(), 0);
        Record(k, step, unlinked == 0 ? 0 : errno);
        return;
      }
      killedAt = found->name;
      current = &killedAt;
      isFolder = platform::LookAt(folder->fd(), *current).isFolder;
    } else {
      const platform::ItemAt item =
          folders_.Check(step.folderIdentity, *current, step.item, &byReading);
      if (!(item.identity == step.item)) {
        // An Undo killed before its record was written may have put it back already.
        const platform::ItemAt atOld = platform::LookAt(folder->fd(), step.from);
        if (atOld.identity == step.item) {
          Record(k, step, 0);
          Moved(step);
          return;
        }
        Failed(step, item.identity.known() ? MakeNote(RowProblem::kItemReplaced)
                                           : MakeNote(RowProblem::kItemGone, item.error));
        return;
      }
      isFolder = item.isFolder;
    }
    const platform::RenameError back =
        platform::RenameNoReplaceAt(folder->fd(), *current, folder->fd(), step.from);
    Record(k, step, back);
    if (back != 0) {
      Failed(step, RenameFailureNote(back, step.folder, step.from));
      return;
    }
    if (!byReading)
      folders_.RenamedAway(step.folderIdentity, *current);
    if (isFolder)
      contents_.FolderMoved(step.folder + *current, step.folder + step.from);
    Moved(step);
  }

  // Written in batches: after a kill, what the journal misses is found again by
  // looking (an item already back under its old name counts as undone).
  void Record(std::size_t k, ApplyStep& step, int result) {
    journal_.Undo(k, result);
    if (++unwritten_ >= kJournalBatch) {
      journal_.Flush();
      unwritten_ = 0;
    }
    if (result == 0)
      step.undone = true;
  }

  // The row of the item follows it back.
  void Moved(const ApplyStep& step) {
    const std::uint32_t row = rowOf_.RowOf(step.item);
    if (row == RowsByItem::kNoRow) {
      rowlessFailed_.try_emplace(step.item, false);
      return;
    }
    if (rowOutcome_[row] == Outcome::kNone)
      rowOutcome_[row] = Outcome::kMoved;
    const FileList::Row entry = workspace_.fileList[row];
    entry.SetPlace(step.folder, step.from);
    if (entry.status() != RowStatus::kFail) {
      entry.SetStatus(entry.hasNewName() ? RowStatus::kReady : RowStatus::kNone);
      entry.SetNote(nullptr);
    }
  }

  void Failed(const ApplyStep& step, std::shared_ptr<const RowNote> note) {
    const std::uint32_t row = rowOf_.RowOf(step.item);
    if (row == RowsByItem::kNoRow) {
      rowlessFailed_[step.item] = true;
      return;
    }
    rowOutcome_[row] = Outcome::kFailed;
    const FileList::Row entry = workspace_.fileList[row];
    entry.SetStatus(RowStatus::kFail);
    entry.SetNote(note);
  }

  Workspace& workspace_;
  ApplyRecord& record_;
  JournalWriter journal_;
  FolderCache& folders_;
  ContentsIndex contents_;
  static constexpr std::size_t kJournalBatch = 256;
  std::size_t unwritten_ = 0;
  RowsByItem rowOf_;
  // What became of each row's item (by its first row); items without a row, below.
  enum class Outcome : std::uint8_t { kNone, kMoved, kFailed };
  std::vector<Outcome> rowOutcome_;
  std::unordered_map<platform::ItemIdentity, bool, platform::ItemIdentityHash> rowlessFailed_;
};

}  // namespace

OperationEnd UndoLastApply(Workspace& workspace, const OperationWorker& /*worker*/) {
  WindowHost& host = workspace.host;
  std::optional<ApplyRecord>& last = workspace.lastApply;
  FolderCache folders;
  if (last && last->steps.empty() && !last->journalPath.empty()) {
    // The folder of the first row the Apply renamed is read while its journal is.
    const FileList& rows = workspace.fileList;
    const auto first = std::find_if(rows.begin(), rows.end(), [](FileList::ConstRow row) {
      return row.status() == RowStatus::kSuccess;
    });
    if (first != rows.end())
      folders.ReadAhead((*first).folder(), std::string((*first).folderPath()));
    if (std::optional<ApplyRecord> read = ReadJournal(last->journalPath))
      last = std::move(read);
  }
  if (!last || !last->AnyToUndo()) {
    host.SetStatusText("Nothing to undo", false);
    return OperationEnd::kFinished;
  }
  host.ResetProgress(last->steps.size());
  host.SetStatusText("Undoing...Please wait", true);
  const ApplyCounts counts = UndoRun(workspace, *last, folders).Run();
  last->steps.clear();  // kept in the journal; an Apply is undone once
  host.RepaintList();
  host.SetStatusText(ResultLine(counts), false);
  return OperationEnd::kFinished;
}

}  // namespace tamsor
