#include "commit/undo_apply.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "commit/apply_history.h"
#include "commit/apply_plan.h"
#include "commit/apply_renames.h"
#include "commit/batch_pipeline.h"
#include "commit/contents_index.h"
#include "commit/folder_cache.h"
#include "commit/journal.h"
#include "commit/journal_reader.h"
#include "commit/killed_run.h"
#include "commit/name_key.h"
#include "commit/row_notes.h"
#include "commit/step_worker.h"
#include "core/renamed_names.h"
#include "core/workspace.h"
#include "platform/files.h"

namespace tamsor {
namespace {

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
  platform::LargeVector<Slot> slots_;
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
  UndoRun(const UndoRun&) = delete;
  UndoRun& operator=(const UndoRun&) = delete;

  ApplyCounts Run() {
    // Newest first (`RunInBatches`). Steps whose outcome the journal knows go in
    // batches, checked here and renamed back on the worker; a step that a kill left
    // unknown is taken here, alone.
    left_ = record_.steps.size();
    // Most Undos are of one folder, the newest step's.
    if (!record_.steps.empty()) {
      names_.MakeRoomAside(record_.FolderIdentity(record_.steps.back()), 2 * record_.steps.size(),
                           record_.names.size());
    }
    RunInBatches(*this, worker_);
    journal_.Line("undone");
    journal_.Flush();
    record_.undone = true;
    names_.HandOver(workspace_.folderNames);
    // An item counts once, however many steps (a cycle's temporary name) it took.
    ApplyCounts counts;
    const auto count = [&counts](Outcome outcome) {
      if (outcome == Outcome::kMoved)
        ++counts.success;
      if (outcome == Outcome::kFailed)
        ++counts.fail;
    };
    for (const Outcome outcome : rowOutcome_)
      count(outcome);
    for (const auto& [item, outcome] : rowless_)
      count(outcome);
    return counts;
  }

 private:
  void UndoStep(std::size_t k, RecordedStep& step) {
    int error = 0;
    const std::string& folderPath = record_.FolderPath(step);
    const platform::ItemIdentity& folderIdentity = record_.FolderIdentity(step);
    // What a killed run left (temporary names, placeholders) is cleared by looks.
    if (step.result == -1)
      names_.Unfollowed(folderIdentity);
    const platform::OpenFolder* folder = folders_.Get(folderIdentity, folderPath, error);
    if (folder == nullptr) {
      Failed(step, MakeNote(RowProblem::kFolderChanged, error, folderPath));
      return;
    }
    const std::string from(record_.From(step));
    const std::string to(record_.To(step));
    // The item's name now: the step's new name, or where a killed run left it.
    std::string killedAt;
    const std::string* current = &to;
    bool isFolder = false;
    bool byReading = false;
    if (step.result == -1) {
      const std::optional<Found> found = FindKilledStep(
          folder->fd(), from, to, step.item, leftovers_.In(folderIdentity, folder->fd()));
      RemoveClaimedPlaceholders(folder->fd(), record_, k);
      if (!found)
        return;  // the item never left its old name
      if (found->alsoUnderOldName) {
        // Both names are the one file: dropping the new one is the whole undo.
        const int unlinked = platform::RemoveNameAt(folder->fd(), found->name);
        Record(k, step, unlinked);
        if (unlinked == 0)
          Moved(step);
        return;
      }
      killedAt = found->name;
      current = &killedAt;
      isFolder = platform::LookAt(folder->fd(), *current).isFolder;
    } else {
      const platform::ItemAt item = folders_.Look(folderIdentity, *current, step.item, &byReading);
      if (!(item.identity == step.item)) {
        // An Undo killed before its record was written may have put it back already.
        const platform::ItemAt atOld = platform::LookAt(folder->fd(), from);
        if (atOld.identity == step.item) {
          Record(k, step, 0);
          Moved(step, false);
          return;
        }
        Failed(step, item.identity.known() ? MakeNote(RowProblem::kItemReplaced)
                                           : MakeNote(RowProblem::kItemGone, item.error));
        return;
      }
      isFolder = item.isFolder;
    }
    const platform::RenameError back =
        platform::RenameNoReplaceAt(folder->fd(), *current, folder->fd(), from);
    Record(k, step, back);
    if (back != 0) {
      names_.Unfollowed(folderIdentity);
      Failed(step, RenameFailureNote(back, folderPath, from));
      return;
    }
    if (!byReading)
      folders_.RenamedAway(folderIdentity, *current);
    if (isFolder)
      contents_.FolderMoved(folderPath + *current, folderPath + from);
    Moved(step);
  }

  // What became of a step of a batch.
  enum class StepOutcome : std::uint8_t {
    kChecked,       // to be renamed back
    kFolderGone,    // its folder is gone or another one
    kRefused,       // another item, or none, is under its new name
    kAlreadyBack,   // an Undo killed before its record was written put it back
    kRenamed,       // renamed back
    kRenameFailed,  // the rename back failed
  };

  struct Pending {
    std::size_t step;           // index in the record
    std::size_t skippedBefore;  // steps with nothing to undo just before it, newest first
    StepOutcome outcome = StepOutcome::kChecked;
    RowProblem problem = RowProblem::kNone;
    int error = 0;  // the system's, or the rename's result
    int folderFd = -1;
    bool isFolder = false;
    bool byReading = false;
    bool followed = false;  // looks in its folder follow renames
  };

  struct Batch {
    std::vector<Pending> pending;
    bool alone = false;            // one step that a kill left unknown
    std::size_t skippedAfter = 0;  // steps with nothing to undo after the last one
    std::size_t folders = 0;       // at most this many folders
    bool checked = false;
    bool movesAFolder = false;
    std::unordered_set<platform::ItemIdentity, platform::ItemIdentityHash> items;
    std::unordered_set<std::uint64_t> names;  // the names its items are under (`NameKey`)
    // No step of it wants back a name that another holds or wants back: its renames
    // give the same outcome in any order, and are taken in the Apply's own.
    bool inAnyOrder = true;
    std::unordered_set<std::uint64_t> oldNames;  // the names its items go back to
  };

  // What the batches of an Undo are to `RunInBatches`.
  friend void RunInBatches<>(UndoRun&, StepWorker&);

  Batch* Next(bool /*whileRenaming*/) {
    if (left_ == 0)
      return nullptr;
    if (LeftUnknown(record_.steps[left_ - 1])) {
      // Only its step is read: its sets are left as they are, since a kill leaves a
      // thousand or so such steps and emptying a batch's sets costs their whole tables.
      Batch& alone = batches_.Next();
      alone.alone = true;
      alone.pending.clear();
      alone.pending.push_back({--left_, 0});
      return &alone;
    }
    return &NextBatch();
  }

  static bool Alone(const Batch& batch) { return batch.alone; }

  void TakeAlone(Batch& batch) {
    const std::size_t k = batch.pending.front().step;
    UndoStep(k, record_.steps[k]);
    workspace_.host.StepProgress();
  }

  // On the worker.
  void Rename(Batch& batch) {
    std::string from, to;
    // Renames run quicker in the order the last ones went: the Apply's, oldest first,
    // wherever the order changes nothing; else newest first.
    const bool applyOrder = batch.inAnyOrder && !batch.movesAFolder;
    const std::size_t count = batch.pending.size();
    for (std::size_t k = 0; k < count; ++k) {
      Pending& pending = batch.pending[applyOrder ? count - 1 - k : k];
      if (pending.outcome == StepOutcome::kChecked)
        RenameBack(pending, from, to);
    }
  }

  void Finish(Batch& batch, bool /*handedOver*/) { FinishRows(batch); }

  // Checked while the batch before is renamed back only when those renames cannot
  // change what it finds: they move no folder and none of its items, and it opens no
  // more folders than the cache holds without closing those being renamed in.
  bool MayCheckAhead(const Batch& renaming, const Batch& ahead) {
    return !renaming.movesAFolder && !ShareAny(renaming.items, ahead.items) &&
           !ShareAny(renaming.names, ahead.names) && ahead.folders <= folders_.roomToOpen();
  }

  static bool LeftUnknown(const RecordedStep& step) { return step.ToUndo() && step.result == -1; }

  // The next steps to undo, newest first, in the other batch. A batch holds each item,
  // and each name where case is ignored, once (a cycle takes its item through two
  // steps, the second checked only after the first is renamed back) and stops before a
  // step that a kill left unknown.
  Batch& NextBatch() {
    Batch& batch = FreshBatch();
    const platform::ItemIdentity* lastFolder = nullptr;
    std::size_t skipped = 0;
    while (left_ > 0 && batch.pending.size() < batchSize_.now()) {
      const RecordedStep& step = record_.steps[left_ - 1];
      if (!step.ToUndo()) {
        ++skipped;
        --left_;
        continue;
      }
      const platform::ItemIdentity& folder = record_.FolderIdentity(step);
      const std::uint64_t name = NameKey(folder, record_.To(step));
      if (step.result == -1 || batch.items.contains(step.item) || batch.names.contains(name))
        break;
      batch.items.insert(step.item);
      if (record_.To(step).find('/') != std::string_view::npos)
        names_.Unfollowed(folder);  // its item comes back from another folder
      if (batch.inAnyOrder) {
        const std::uint64_t oldName = NameKey(folder, record_.From(step));
        batch.inAnyOrder = !batch.oldNames.contains(name) && !batch.names.contains(oldName) &&
                           batch.oldNames.insert(oldName).second;
      }
      batch.names.insert(name);
      batch.pending.push_back({--left_, std::exchange(skipped, 0)});
      if (lastFolder == nullptr || !(*lastFolder == folder))
        ++batch.folders;
      lastFolder = &folder;
    }
    batch.skippedAfter = skipped;
    batchSize_.Grow();
    return batch;
  }

  // The other batch, emptied.
  Batch& FreshBatch() {
    Batch& batch = batches_.Next();
    batch.pending.clear();
    batch.alone = false;
    batch.skippedAfter = 0;
    batch.folders = 0;
    batch.checked = false;
    batch.movesAFolder = false;
    batch.items.clear();
    batch.names.clear();
    batch.inAnyOrder = true;
    batch.oldNames.clear();
    return batch;
  }

  // The checks of a batch's steps, made just before they are renamed back. A folder
  // moved back changes the paths of the steps after it: the batch ends with it, and
  // the rest go back to be taken in the next one.
  void Check(Batch& batch) {
    batch.checked = true;
    for (std::size_t i = 0; i < batch.pending.size(); ++i) {
      PrefetchAhead(i, batch.pending.size(), [this, &batch](std::size_t ahead, bool name) {
        const RecordedStep& step = record_.steps[batch.pending[ahead].step];
        if (name) {
          folders_.PrefetchName(record_.FolderIdentity(step), step.item);
        } else {
          folders_.PrefetchSlot(record_.FolderIdentity(step), step.item);
        }
      });
      Pending& pending = batch.pending[i];
      CheckStep(pending);
      if (pending.outcome == StepOutcome::kChecked && pending.isFolder &&
          i + 1 < batch.pending.size()) {
        batch.movesAFolder = true;
        left_ = pending.step;  // what is older goes to the next batch, counted there
        batch.pending.resize(i + 1);
        batch.skippedAfter = 0;
        break;
      }
      batch.movesAFolder = batch.movesAFolder || pending.isFolder;
    }
  }

  void CheckStep(Pending& pending) {
    const RecordedStep& step = record_.steps[pending.step];
    const platform::ItemIdentity& folderIdentity = record_.FolderIdentity(step);
    const platform::OpenFolder* folder =
        folders_.Get(folderIdentity, record_.FolderPath(step), pending.error);
    if (folder == nullptr) {
      pending.outcome = StepOutcome::kFolderGone;
      return;
    }
    pending.folderFd = folder->fd();
    pending.followed = folders_.LooksFollowRenames(folderIdentity);
    const platform::ItemAt item =
        folders_.Look(folderIdentity, record_.To(step), step.item, &pending.byReading);
    if (!(item.identity == step.item)) {
      if (platform::LookAt(folder->fd(), std::string(record_.From(step))).identity == step.item) {
        pending.outcome = StepOutcome::kAlreadyBack;
        return;
      }
      pending.outcome = StepOutcome::kRefused;
      pending.problem = item.identity.known() ? RowProblem::kItemReplaced : RowProblem::kItemGone;
      pending.error = item.identity.known() ? 0 : item.error;
      return;
    }
    pending.outcome = StepOutcome::kChecked;
    pending.isFolder = item.isFolder;
  }

  // On the worker: the rename back of a checked step. It touches no row and no journal.
  // `from` and `to` keep their buffers from step to step.
  void RenameBack(Pending& pending, std::string& from, std::string& to) const {
    const RecordedStep& step = record_.steps[pending.step];
    from.assign(record_.From(step));
    to.assign(record_.To(step));
    pending.error = platform::RenameNoReplaceAt(pending.folderFd, to, pending.folderFd, from);
    pending.outcome = pending.error == 0 ? StepOutcome::kRenamed : StepOutcome::kRenameFailed;
  }

  void FinishRows(const Batch& batch) {
    for (std::size_t i = 0; i < batch.pending.size(); ++i) {
      if (i + 2 < batch.pending.size())
        rowOf_.Prefetch(record_.steps[batch.pending[i + 2].step].item);
      FinishRow(batch.pending[i]);
      for (std::size_t j = 0; j <= batch.pending[i].skippedBefore; ++j)
        workspace_.host.StepProgress();
    }
    for (std::size_t i = 0; i < batch.skippedAfter; ++i)
      workspace_.host.StepProgress();
  }

  void FinishRow(const Pending& pending) {
    RecordedStep& step = record_.steps[pending.step];
    switch (pending.outcome) {
      case StepOutcome::kChecked:
        break;  // not reached: every checked step is renamed back before its row is finished
      case StepOutcome::kFolderGone:
        Failed(step, MakeNote(RowProblem::kFolderChanged, pending.error, record_.FolderPath(step)));
        break;
      case StepOutcome::kRefused:
        Failed(step, MakeNote(pending.problem, pending.error));
        break;
      case StepOutcome::kAlreadyBack:
        Record(pending.step, step, 0);
        Learn(pending, step, false);
        Moved(step, false);
        break;
      case StepOutcome::kRenameFailed:
        names_.Unfollowed(record_.FolderIdentity(step));
        Record(pending.step, step, pending.error);
        Failed(step, RenameFailureNote(pending.error, record_.FolderPath(step),
                                       std::string(record_.From(step))));
        break;
      case StepOutcome::kRenamed:
        Record(pending.step, step, 0);
        if (!pending.byReading)
          folders_.RenamedAway(record_.FolderIdentity(step), record_.To(step));
        Learn(pending, step, true);
        if (pending.isFolder) {
          const std::string& folder = record_.FolderPath(step);
          contents_.FolderMoved(folder + std::string(record_.To(step)),
                                folder + std::string(record_.From(step)));
        }
        Moved(step);
        break;
    }
  }

  // The item of `step` is under its old name again, having left its new one if
  // `moved`.
  void Learn(const Pending& pending, const RecordedStep& step, bool moved) {
    if (pending.followed) {
      names_.Learn(record_.FolderIdentity(step), moved ? record_.To(step) : std::string_view(),
                   record_.From(step));
    }
  }

  // Written in batches: after a kill, what the journal misses is found again by
  // looking (an item already back under its old name counts as undone).
  void Record(std::size_t k, RecordedStep& step, int result) {
    journal_.Undo(k, result);
    if (++unwritten_ >= kUndoLinesPerWrite) {
      journal_.Flush();
      unwritten_ = 0;
    }
    if (result == 0)
      step.undone = true;
  }

  // The row of the item follows it back. `renamed`: by this Undo; an item that an Undo
  // killed before it wrote so had put back already is not counted as renamed.
  void Moved(const RecordedStep& step, bool renamed = true) {
    const std::uint32_t row = rowOf_.RowOf(step.item);
    Outcome& outcome = row == RowsByItem::kNoRow ? rowless_[step.item] : rowOutcome_[row];
    if (outcome == Outcome::kNone || (renamed && outcome == Outcome::kAlreadyBack))
      outcome = renamed ? Outcome::kMoved : Outcome::kAlreadyBack;
    if (row == RowsByItem::kNoRow)
      return;
    const FileList::Row entry = workspace_.fileList[row];
    entry.SetPlace(record_.FolderPath(step), record_.From(step));
    if (entry.status() != RowStatus::kFail) {
      entry.SetStatus(entry.hasNewName() ? RowStatus::kReady : RowStatus::kNone);
      entry.SetNote(nullptr);
    }
  }

  void Failed(const RecordedStep& step, std::shared_ptr<const RowNote> note) {
    const std::uint32_t row = rowOf_.RowOf(step.item);
    if (row == RowsByItem::kNoRow) {
      rowless_[step.item] = Outcome::kFailed;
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
  KilledRunLeftovers leftovers_{record_, /*clear=*/true};
  // Undo lines kept before they are written, in one write.
  static constexpr std::size_t kUndoLinesPerWrite = 256;
  // The most steps a batch renames back on the worker.
  static constexpr std::size_t kMostStepsInABatch = 1024;
  BatchSize batchSize_{kMostStepsInABatch};
  std::size_t unwritten_ = 0;
  RowsByItem rowOf_;
  // What became of each row's item (by its first row); items without a row, below.
  enum class Outcome : std::uint8_t { kNone, kMoved, kAlreadyBack, kFailed };
  std::vector<Outcome> rowOutcome_;
  std::unordered_map<platform::ItemIdentity, Outcome, platform::ItemIdentityHash> rowless_;
  // What the renames back tell of the names in their folders, for the check after.
  RenamedNames names_;
  std::size_t left_ = 0;  // steps not yet written down, the oldest ones
  TwoBatches<Batch> batches_;
  StepWorker worker_;  // last: its thread ends before what its jobs touch goes
};

}  // namespace

namespace {

std::string InUseLine(std::time_t begun) {
  return "Nothing to undo - another copy of the program is applying or taking back the apply "
         "of " +
         ApplyTimeText(begun);
}

// Locks the journal at `path` against another running copy of the program for as long
// as the lock lives. False when another copy holds it (its Apply is still going, or it
// is taking the Apply back). A journal that cannot be locked for another reason (gone,
// say) is left to the reading to refuse.
bool LockJournal(const std::string& path, platform::FileLock& lock) {
  if (path.empty())
    return true;
  int error = 0;
  lock = platform::FileLock::TryExclusive(path, error);
  return lock.held() || error != EWOULDBLOCK;
}

// Whether the journal has been written to since `record` was read from it or kept.
bool JournalChangedSince(const ApplyRecord& record) {
  if (record.journalPath.empty() || record.steps.empty())
    return false;
  const std::optional<std::uint64_t> size = JournalSize(record.journalPath);
  if (record.copied)
    return size != record.journalSize;
  // Read from the journal: read again only when it is known to have grown.
  return record.journalSize != 0 && size && *size != record.journalSize;
}

// What Redo needs of an Apply just taken back: where its journal is, or where it has
// none, its steps, whose `undone` say which were taken back.
void KeepForRedo(Workspace& workspace, ApplyRecord& record, long long itemsTakenBack) {
  ApplyRecord& kept = workspace.takenBack.emplace_back();
  kept.journalPath = record.journalPath;
  kept.begun = record.begun;
  kept.processId = record.processId;
  kept.ended = record.ended;
  kept.undone = true;
  kept.itemsRenamed = static_cast<std::size_t>(itemsTakenBack);
  if (record.journalPath.empty()) {
    kept.steps = std::move(record.steps);
    kept.folders = std::move(record.folders);
    kept.names = std::move(record.names);
  }
}

// Takes `record` back and says how it went.
void TakeBack(Workspace& workspace, ApplyRecord& record, FolderCache& folders) {
  WindowHost& host = workspace.host;
  host.ResetProgress(record.steps.size());
  host.SetStatusText("Undoing...Please wait", true);
  const ApplyCounts counts = UndoRun(workspace, record, folders).Run();
  if (counts.success > 0)
    KeepForRedo(workspace, record, counts.success);
  record.steps.clear();  // kept in the journal; an Apply is undone once
  host.RepaintList();
  host.SetStatusText(ResultLine(counts), false);
}

}  // namespace

void UndoLastApply(Workspace& workspace, const OperationWorker& worker) {
  if (!worker.paths().empty()) {
    UndoJournalApply(workspace, std::string(worker.paths()[0]));
    return;
  }
  WindowHost& host = workspace.host;
  std::optional<ApplyRecord>& last = workspace.lastApply;
  // Held to the end: two running copies never take one Apply back both.
  platform::FileLock lock;
  if (last && !LockJournal(last->journalPath, lock)) {
    host.SetStatusText(InUseLine(last->begun), false);
    return;
  }
  FolderCache folders;
  if (last && JournalChangedSince(*last)) {
    // The journal, not this run's copy of it, says what is left to undo.
    last->steps = {};
    last->names = {};
    last->copied = false;
  }
  if (last && last->steps.empty() && !last->journalPath.empty()) {
    // The folder of the first row the Apply renamed is opened, and where its items
    // cannot be looked at one by one read, while the journal is read.
    const FileList& rows = workspace.fileList;
    const auto first = std::find_if(rows.begin(), rows.end(), [](FileList::ConstRow row) {
      return row.status() == RowStatus::kSuccess;
    });
    if (first != rows.end())
      folders.ReadAhead((*first).folder(), std::string((*first).folderPath()), true);
    if (std::optional<ApplyRecord> read = ReadJournal(last->journalPath))
      last = std::move(read);
  }
  if (!last || !last->AnyToUndo()) {
    host.SetStatusText("Nothing to undo", false);
    return;
  }
  TakeBack(workspace, *last, folders);
}

void UndoJournalApply(Workspace& workspace, const std::string& path) {
  WindowHost& host = workspace.host;
  platform::FileLock lock;
  if (!LockJournal(path, lock)) {
    host.SetStatusText(InUseLine(JournalNameTime(path)), false);
    return;
  }
  // Read under the lock: what another copy wrote before it let go counts.
  JournalReading reading = ReadJournalFile(path);
  if (!reading.record) {
    host.SetStatusText(
        "Nothing to undo" + (reading.problem.empty() ? std::string() : " - " + reading.problem),
        false);
    return;
  }
  ApplyRecord& record = *reading.record;
  if (record.undone) {
    host.SetStatusText(
        "Nothing to undo - the apply of " + ApplyTimeText(record.begun) + " was taken back already",
        false);
    return;
  }
  if (!record.AnyToUndo()) {
    host.SetStatusText("Nothing to undo", false);
    return;
  }
  FolderCache folders;
  TakeBack(workspace, record, folders);
  // The same Apply as this run's last one: Ctrl+Z does not offer it again.
  std::optional<ApplyRecord>& last = workspace.lastApply;
  if (last && last->journalPath == path) {
    last->undone = true;
    last->steps.clear();
  }
}

}  // namespace tamsor
