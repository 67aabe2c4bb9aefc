#include "commit/undo_apply.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

#include "commit/apply_plan.h"
#include "commit/apply_renames.h"
#include "commit/journal.h"
#include "commit/journal_reader.h"
#include "commit/killed_run.h"
#include "commit/rename_support.h"
#include "commit/step_worker.h"
#include "core/start_aside.h"
#include "core/workspace.h"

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
  ~UndoRun() {
    if (roomMaker_.joinable())
      roomMaker_.join();
  }
  UndoRun(const UndoRun&) = delete;
  UndoRun& operator=(const UndoRun&) = delete;

  ApplyCounts Run() {
    // Newest first. Steps whose outcome the journal knows go in batches, checked here
    // and renamed back on the worker while this thread finishes the rows of the batch
    // before and checks the next, which is handed over as soon as it is checked; a step
    // that a kill left unknown is taken here, alone.
    left_ = record_.steps.size();
    MakeRoomAside();
    Batch* renaming = nullptr;  // handed to the worker, its rows not yet finished
    Batch* ahead = nullptr;     // the next batch, written down already
    for (;;) {
      Batch* batch = std::exchange(ahead, nullptr);
      if (batch == nullptr) {
        if (left_ == 0)
          break;
        if (LeftUnknown(record_.steps[left_ - 1])) {
          FinishRenamed(renaming);
          --left_;
          UndoStep(left_, record_.steps[left_]);
          workspace_.host.StepProgress();
          continue;
        }
        batch = &NextBatch();
      }
      if (!batch->checked) {
        FinishRenamed(renaming);  // its checks must see what that batch renamed away
        Check(*batch);
      }
      // Taken up by the worker the moment the batch before is renamed back.
      worker_.Start([this, batch] {
        std::string from, to;
        // Renames run quicker in the order the last ones went: the Apply's, oldest
        // first, wherever the order changes nothing; else newest first.
        const bool applyOrder = batch->inAnyOrder && !batch->movesAFolder;
        const std::size_t count = batch->pending.size();
        for (std::size_t k = 0; k < count; ++k) {
          Pending& pending = batch->pending[applyOrder ? count - 1 - k : k];
          if (pending.outcome == StepOutcome::kChecked)
            RenameBack(pending, from, to);
        }
      });
      FinishRenamed(renaming);
      renaming = batch;
      if (left_ > 0 && !LeftUnknown(record_.steps[left_ - 1])) {
        ahead = &NextBatch();
        // Checked now only when the renames under way cannot change what it finds: they
        // move no folder and none of its items, and it opens no more folders than the
        // cache holds without closing those being renamed in.
        if (!batch->movesAFolder && !ShareAny(batch->items, ahead->items) &&
            !ShareAny(batch->names, ahead->names) && ahead->folders <= folders_.roomToOpen()) {
          Check(*ahead);
        }
      }
    }
    FinishRenamed(renaming);
    journal_.Line("undone");
    journal_.Flush();
    record_.undone = true;
    HandOverNames();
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
      unfollowed_.insert(folderIdentity);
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
      if (const auto claims = record_.claims.find(k); claims != record_.claims.end()) {
        for (const std::string& claimed : claims->second) {
          // Under a claimed name is the placeholder, or the item once renamed over it.
          if (!(platform::LookAt(folder->fd(), claimed).identity == step.item))
            RemovePlaceholder(folder->fd(), claimed, record_.begun);
        }
      }
      if (!found)
        return;  // the item never left its old name
      if (found->alsoUnderOldName) {
        // Both names are the one file: dropping the new one is the whole undo.
        const int unlinked = ::unlinkat(folder->fd(), found->name.c_str(), 0);
        Record(k, step, unlinked == 0 ? 0 : errno);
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
      unfollowed_.insert(folderIdentity);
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

  static bool LeftUnknown(const RecordedStep& step) { return step.ToUndo() && step.result == -1; }

  // The next steps to undo, newest first, in the other batch. A batch holds each item,
  // and each name where case is ignored, once (a cycle takes its item through two
  // steps, the second checked only after the first is renamed back) and stops before a
  // step that a kill left unknown.
  Batch& NextBatch() {
    current_ ^= 1;
    Batch& batch = batches_[current_];
    batch.pending.clear();
    batch.skippedAfter = 0;
    batch.folders = 0;
    batch.checked = false;
    batch.movesAFolder = false;
    batch.items.clear();
    batch.names.clear();
    batch.inAnyOrder = true;
    batch.oldNames.clear();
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
        unfollowed_.insert(folder);  // its item comes back from another folder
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

  // The checks of a batch's steps, made just before they are renamed back. A folder
  // moved back changes the paths of the steps after it: the batch ends with it, and
  // the rest go back to be taken in the next one.
  void Check(Batch& batch) {
    batch.checked = true;
    for (std::size_t i = 0; i < batch.pending.size(); ++i) {
      if (i + 2 < batch.pending.size()) {
        const RecordedStep& ahead = record_.steps[batch.pending[i + 2].step];
        folders_.PrefetchSlot(record_.FolderIdentity(ahead), ahead.item);
      }
      if (i + 1 < batch.pending.size()) {
        const RecordedStep& next = record_.steps[batch.pending[i + 1].step];
        folders_.PrefetchName(record_.FolderIdentity(next), next.item);
      }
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

  // Once the worker has renamed back the oldest batch handed to it, `batch`: its rows.
  void FinishRenamed(Batch*& batch) {
    if (batch == nullptr)
      return;
    worker_.WaitOldest();
    FinishRows(*std::exchange(batch, nullptr));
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
        unfollowed_.insert(record_.FolderIdentity(step));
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

  // What this run's renames tell of the names in each folder where it renamed, for the
  // check of new names that follows Undo, which then reads a folder only for a name
  // that no rename here moved. Given only where every change is known: not where a
  // killed run's leftovers were cleared, a rename failed, or an item came back from
  // another folder, nor where looks do not follow renames.
  void HandOverNames() {
    RoomMade(true);
    std::vector<std::pair<platform::ItemIdentity, KnownNames>> folders;
    for (auto& [identity, known] : known_) {
      if (!unfollowed_.contains(identity) && !known.empty())
        folders.emplace_back(identity, std::move(known));
    }
    workspace_.folderNames.Adopt(std::move(folders));
  }

  // Most Undos are of one folder, the newest step's: room for every name of every step
  // is made there on another thread while the first batches are checked and renamed,
  // since fresh memory can cost milliseconds a megabyte where huge pages are scarce.
  void MakeRoomAside() {
    if (record_.steps.empty())
      return;
    KnownNames& known = known_[record_.FolderIdentity(record_.steps.back())];
    StartAside(roomMaker_,
               [this, &known, names = 2 * record_.steps.size(), bytes = record_.names.size()] {
                 known.Reserve(names, bytes);
                 roomMade_.store(true, std::memory_order_release);
               });
  }

  // Once the room is made, what was learnt meanwhile goes in, in its order; until then
  // it waits, so that this thread never waits for the room.
  bool RoomMade(bool wait) {
    if (!roomMaker_.joinable())
      return true;
    if (!wait && !roomMade_.load(std::memory_order_acquire))
      return false;
    roomMaker_.join();
    for (const auto& [step, moved] : unlearnt_)
      Learnt(*step, moved);
    unlearnt_ = {};
    return true;
  }

  // The item of `step` is under its old name again, having left its new one if
  // `moved`.
  void Learn(const Pending& pending, const RecordedStep& step, bool moved) {
    if (!pending.followed)
      return;
    if (RoomMade(false)) {
      Learnt(step, moved);
    } else {
      unlearnt_.emplace_back(&step, moved);
    }
  }

  void Learnt(const RecordedStep& step, bool moved) {
    const platform::ItemIdentity& folder = record_.FolderIdentity(step);
    if (lastKnown_ == nullptr || !(lastKnownFolder_ == folder)) {
      lastKnownFolder_ = folder;
      lastKnown_ = &known_[folder];
    }
    if (moved)
      lastKnown_->Freed(record_.To(step));
    lastKnown_->Taken(record_.From(step));
  }

  // Written in batches: after a kill, what the journal misses is found again by
  // looking (an item already back under its old name counts as undone).
  void Record(std::size_t k, RecordedStep& step, int result) {
    journal_.Undo(k, result);
    if (++unwritten_ >= kJournalBatch) {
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
  static constexpr std::size_t kJournalBatch = 256;
  // Steps renamed back on the worker at a time.
  static constexpr std::size_t kBatch = 1024;
  BatchSize batchSize_{kBatch};
  std::size_t unwritten_ = 0;
  RowsByItem rowOf_;
  // What became of each row's item (by its first row); items without a row, below.
  enum class Outcome : std::uint8_t { kNone, kMoved, kAlreadyBack, kFailed };
  std::vector<Outcome> rowOutcome_;
  std::unordered_map<platform::ItemIdentity, Outcome, platform::ItemIdentityHash> rowless_;
  // Folders where this run changed what its reading cannot follow: a killed run's
  // leftovers, a failed rename, an item from another folder.
  std::unordered_set<platform::ItemIdentity, platform::ItemIdentityHash> unfollowed_;
  // What the renames here tell of the names in each folder (`Learn`).
  std::unordered_map<platform::ItemIdentity, KnownNames, platform::ItemIdentityHash> known_;
  platform::ItemIdentity lastKnownFolder_;
  KnownNames* lastKnown_ = nullptr;
  std::thread roomMaker_;  // joined before `known_` is touched here
  std::atomic<bool> roomMade_{false};
  std::vector<std::pair<const RecordedStep*, bool>> unlearnt_;
  std::size_t left_ = 0;  // steps not yet written down, the oldest ones
  std::array<Batch, 2> batches_;
  std::size_t current_ = 0;
  StepWorker worker_;  // last: its thread ends before what its jobs touch goes
};

}  // namespace

void UndoLastApply(Workspace& workspace, const OperationWorker& /*worker*/) {
  WindowHost& host = workspace.host;
  std::optional<ApplyRecord>& last = workspace.lastApply;
  FolderCache folders;
  if (last && last->copied && JournalSize(last->journalPath) != last->journalSize) {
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
  host.ResetProgress(last->steps.size());
  host.SetStatusText("Undoing...Please wait", true);
  const ApplyCounts counts = UndoRun(workspace, *last, folders).Run();
  last->steps.clear();  // kept in the journal; an Apply is undone once
  host.RepaintList();
  host.SetStatusText(ResultLine(counts), false);
}

}  // namespace tamsor
