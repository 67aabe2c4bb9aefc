#include "commit/apply_renames.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "commit/apply_plan.h"
#include "commit/batch_pipeline.h"
#include "commit/contents_index.h"
#include "commit/folder_cache.h"
#include "commit/journal.h"
#include "commit/journal_reader.h"
#include "commit/name_key.h"
#include "commit/row_notes.h"
#include "commit/step_worker.h"
#include "core/workspace.h"

namespace tamsor {
namespace {

// The most steps in a batch. The journal is written ahead of the renames a batch at a
// time, one write for its steps, so that it costs little beside the renames themselves.
constexpr std::size_t kMostStepsInABatch = 1024;

class ApplyRun {
 public:
  ApplyRun(Workspace& workspace, RowScope scope)
      : rows_(workspace.fileList),
        scope_(std::move(scope)),
        host_(workspace.host),
        journalFolder_(workspace.journalFolder),
        contents_(workspace.fileList) {
    // A batch holds its written steps and the put-backs of its failed cycles, so its
    // steps never move while it is taken.
    for (Batch& batch : batches_.both())
      batch.steps.resize(2 * kMostStepsInABatch);
  }

  ApplyCounts Run() {
    // Most lists are one folder, or start with a large one: where its items are checked
    // against its reading, the reading is under way while the renames are planned.
    RowsInScope inScope(rows_, scope_);
    const auto first = std::find_if(inScope.begin(), inScope.end(),
                                    [](FileList::ConstRow row) { return row.hasNewName(); });
    if (first != inScope.end())
      folders_.ReadAhead((*first).folder(), std::string((*first).folderPath()),
                         /*forLooks=*/true);
    const ApplyPlan plan = PlanRenames(rows_, scope_);
    // A journal only for an Apply that has something to rename.
    if (!plan.steps.empty())
      journal_.Open(journalFolder_, record_);
    keepSteps_ = !journal_.isOpen();
    done_.assign(rows_.size(), false);
    RefusalNotes notes(rows_);
    for (const Refusal& refusal : plan.refusals)
      Finish(refusal.row, RowStatus::kFail, notes.For(refusal));
    if (!keepSteps_) {
      // Room for the copy up to its limit: only what is filled is ever touched, and it
      // is never moved on the way.
      record_.steps.reserve(std::min(plan.steps.size(), kMostCopied / sizeof(RecordedStep)));
      record_.names.reserve(kMostCopied);
    }
    TakeAll(plan.steps);
    // Everything else in scope wanted no new name; the rows out of scope keep what
    // they show.
    for (const FileList::ConstRow row : inScope) {
      if (!done_[row.index()])
        Finish(static_cast<std::uint32_t>(row.index()), RowStatus::kSkip, nullptr);
    }
    journal_.Line("end");
    Flush(true);
    record_.ended = true;
    counts_.recordFailed = journal_.failed();
    if (counts_.recordFailed)
      EmptyLostJournal(record_);  // every step is in the record (KeepFromNowOn)
    return counts_;
  }

  // Whether any rename took effect: an Apply that changed nothing on disk leaves no
  // journal and takes the place of no earlier Apply.
  bool RenamedAny() const { return renamedAny_; }
  void ForgetJournal() { RemoveJournal(record_); }

  // What Undo needs: the steps, or with a journal, where to read them back from when
  // the record holds no copy of them (an Apply too large to keep one) or the journal
  // has changed since.
  ApplyRecord TakeRecord() {
    if (!keepSteps_ && keepingCopy_) {
      const std::optional<std::uint64_t> size = JournalSize(record_.journalPath);
      record_.copied = size.has_value();
      record_.journalSize = size.value_or(0);
    }
    if (!keepSteps_ && !record_.copied) {
      record_.steps = {};
      record_.names = {};
    }
    return std::move(record_);
  }

 private:
  // What the disk said of a step: its checks, then its rename.
  enum class Outcome : std::uint8_t { kUnchecked, kChecked, kRefused, kRenamed, kRenameFailed };

  struct Pending {
    std::uint32_t row;
    RenameStep::Kind kind;
    bool rowIsFolder;
    std::size_t step;  // index in its batch's steps
    Outcome outcome = Outcome::kUnchecked;
    RowProblem problem = RowProblem::kNone;  // why a step was refused
    int error = 0;
    int folderFd = -1;       // the checked folder, open in the folder cache
    bool byReading = false;  // the folder's reading confirmed the item
  };

  // The steps of one batch, numbered on from `first`. Their strings keep their buffers
  // from batch to batch, so that a step costs no allocation; with a journal the steps
  // are not kept after their batch.
  struct Batch {
    std::size_t first = 0;
    std::size_t count = 0;
    std::vector<ApplyStep> steps;
    std::vector<Pending> pending;
    // Only plain renames of files within their folder: taking them changes the path of
    // no other row, so the next batch can be written down and checked while they are
    // taken.
    bool plain = true;
    bool checked = false;
    std::size_t folders = 0;  // at most this many folders
    // The old names of its steps (`NameKey`): a batch never holds two that may spell
    // one entry, since its checks are all made before its first rename.
    std::unordered_set<std::uint64_t> names;
  };

  Batch& Current() { return batches_.current(); }

  // Takes the plan's steps batch by batch (`RunInBatches`). A batch of plain renames
  // is checked here and renamed on the worker; any other batch, and every batch of a
  // run without a journal, is taken here, alone.
  void TakeAll(const platform::LargeVector<RenameStep>& steps) {
    planned_ = &steps;
    RunInBatches(*this, worker_);
  }

  // What the batches of an Apply are to `RunInBatches`.
  friend void RunInBatches<>(ApplyRun&, StepWorker&);

  Batch* Next(bool whileRenaming) {
    if (next_ >= planned_->size())
      return nullptr;
    {
      // The worker may write a claim meanwhile.
      const std::lock_guard<std::mutex> lock(journalLock_);
      next_ = WriteDownBatch(*planned_, next_);
    }
    if (whileRenaming) {
      FlushWhileRenaming(false);
    } else {
      Flush();
    }
    return Current().count != 0 ? &Current() : nullptr;
  }

  bool Alone(const Batch& batch) const { return !batch.plain || keepSteps_; }

  void TakeAlone(Batch& batch) {
    for (Pending& pending : batch.pending) {
      if (done_[pending.row])
        continue;  // the first step of its cycle failed
      // A batch checked ahead is not checked again: a check uses up its reading.
      if (batch.checked ? pending.outcome == Outcome::kChecked : CheckStep(batch, pending))
        RenameChecked(batch, pending);
      WriteResult(batch.first + pending.step, batch.steps[pending.step].result);
      FinishRow(batch, pending);
    }
    if (keepSteps_) {
      KeepBatch(batch);
    } else {
      KeepCopy(batch);
    }
  }

  // The checks of a batch of plain renames, made while the worker takes the batch
  // before: by a look at each name on the local file systems known to follow renames,
  // elsewhere against the folder's reading made before the first rename.
  void Check(Batch& batch) {
    for (Pending& pending : batch.pending)
      CheckStep(batch, pending);
    batch.checked = true;
  }

  void Rename(Batch& batch) {
    for (Pending& pending : batch.pending) {
      if (pending.outcome == Outcome::kChecked)
        RenameChecked(batch, pending);
    }
  }

  // Its results are written and its rows finished before the run goes on.
  void Finish(Batch& batch, bool handedOver) {
    WriteResults(batch);
    if (handedOver) {
      FlushWhileRenaming(true);
    } else {
      Flush();
    }
    FinishRows(batch);
  }

  // Opening more folders than the cache holds would close those being renamed in; a
  // name that may spell one being renamed is checked once that is done.
  bool MayCheckAhead(const Batch& renaming, const Batch& ahead) {
    return ahead.folders <= folders_.roomToOpen() && !ShareAny(renaming.names, ahead.names);
  }

  void WriteResults(const Batch& batch) {
    {
      const std::lock_guard<std::mutex> lock(journalLock_);
      for (const Pending& pending : batch.pending)
        WriteResult(batch.first + pending.step, batch.steps[pending.step].result);
    }
    KeepCopy(batch);
  }

  // A flush while the worker renames the current batch (the worker may write a claim
  // meanwhile). `batchTaken`: as for Flush, once the worker is done; a journal that is
  // lost is handed over to the record only then.
  void FlushWhileRenaming(bool batchTaken) {
    {
      const std::lock_guard<std::mutex> lock(journalLock_);
      journal_.Flush();
    }
    if (!journal_.isOpen() && !keepSteps_) {
      worker_.Wait();
      KeepFromNowOn(batchTaken);
    }
  }

  // Writes down the next steps in the other batch, which becomes the current one; the
  // index of the first step after them. A batch ends after a folder's step, since the
  // paths of the steps after it may follow that folder.
  std::size_t WriteDownBatch(const platform::LargeVector<RenameStep>& steps, std::size_t first) {
    Batch& batch = batches_.Next();
    batch.first = stepCount_;
    batch.count = 0;
    batch.pending.clear();
    batch.plain = true;
    batch.checked = false;
    batch.folders = 0;
    batch.names.clear();
    const platform::ItemIdentity* lastFolder = nullptr;
    std::size_t next = first;
    while (next < steps.size() && batch.pending.size() < batchSize_.now()) {
      const RenameStep& step = steps[next];
      if (done_[step.row]) {
        ++next;
        continue;
      }
      const FileList::ConstRow row = rows_[step.row];
      if (step.kind != RenameStep::Kind::kFromTemporary &&
          !batch.names.insert(NameKey(row.folder(), row.title())).second) {
        break;
      }
      ++next;
      const bool isFolder = row.isFolder();
      const std::size_t index = Intend(step);
      batch.pending.push_back({step.row, step.kind, isFolder, index});
      const platform::ItemIdentity& folder = batch.steps[index].folderIdentity;
      if (lastFolder == nullptr || !(*lastFolder == folder))
        ++batch.folders;
      lastFolder = &folder;
      batch.plain = batch.plain && step.kind == RenameStep::Kind::kDirect && !isFolder &&
                    batch.steps[index].to.find('/') == std::string::npos;
      if (isFolder)
        break;
    }
    batchSize_.Grow();
    return next;
  }

  // A new step in the current batch, written to the journal's buffer; its index there.
  std::size_t NewStep(const ApplyStep* copyOf = nullptr) {
    Batch& batch = Current();
    const std::size_t index = batch.count++;
    ApplyStep& step = batch.steps[index];
    if (copyOf != nullptr) {
      step = *copyOf;  // a copy assignment keeps the strings' buffers where they fit
    } else {
      step.result = -1;
    }
    ++stepCount_;
    return index;
  }

  std::size_t Intend(const RenameStep& renameStep) {
    const FileList::ConstRow row = rows_[renameStep.row];
    const std::size_t index = NewStep();
    ApplyStep& step = Current().steps[index];
    step.folder.assign(row.folderPath());
    step.item = row.item();
    step.folderIdentity = row.folder();
    if (renameStep.kind == RenameStep::Kind::kFromTemporary) {
      step.from.assign(temporaries_[renameStep.row]);
    } else {
      step.from.assign(row.title());
    }
    if (renameStep.kind == RenameStep::Kind::kToTemporary) {
      step.to = platform::UniqueTemporaryName(std::string(row.title()), std::string(row.newName()));
      temporaries_[renameStep.row] = step.to;
    } else {
      step.to.assign(row.newName());
    }
    journal_.Step(Current().first + index, step);
    return index;
  }

  void Prefetch(const Batch& batch, const Pending& pending, bool name) {
    const ApplyStep& step = batch.steps[pending.step];
    if (name) {
      folders_.PrefetchName(step.folderIdentity, step.item);
    } else {
      folders_.PrefetchSlot(step.folderIdentity, step.item);
    }
  }

  // Whether a step may be taken: its folder is the one recorded, and the item under its
  // old name is the listed item.
  bool CheckStep(Batch& batch, Pending& pending) {
    const std::size_t at = static_cast<std::size_t>(&pending - batch.pending.data());
    PrefetchAhead(at, batch.pending.size(), [this, &batch](std::size_t ahead, bool name) {
      Prefetch(batch, batch.pending[ahead], name);
    });
    ApplyStep& step = batch.steps[pending.step];
    int error = 0;
    const platform::OpenFolder* folder = folders_.Get(step.folderIdentity, step.folder, error);
    if (folder == nullptr) {
      Refuse(step, pending, RowProblem::kFolderChanged, error);
      return false;
    }
    pending.folderFd = folder->fd();
    const platform::ItemAt item =
        folders_.Look(step.folderIdentity, step.from, step.item, &pending.byReading);
    if (!item.identity.known()) {
      Refuse(step, pending, RowProblem::kItemGone, item.error);
      return false;
    }
    // A listed file is never a folder, nor the other way round: one of the other kind
    // under the listed identity is another item, given the number of a deleted one.
    if (!(item.identity == step.item) || item.isFolder != pending.rowIsFolder) {
      Refuse(step, pending, RowProblem::kItemReplaced, 0);
      return false;
    }
    pending.outcome = Outcome::kChecked;
    return true;
  }

  // The rename of a checked step, on whichever thread takes the batch: it touches the
  // step and the journal's claims, and no row.
  void RenameChecked(Batch& batch, Pending& pending) {
    ApplyStep& step = batch.steps[pending.step];
    ClaimRecorder claims(*this, batch.first + pending.step);
    step.result = platform::RenameNoReplaceAt(pending.folderFd, step.from, pending.folderFd,
                                              step.to, &claims);
    pending.outcome = step.result == 0 ? Outcome::kRenamed : Outcome::kRenameFailed;
  }

  // A step not taken because its checks failed: the journal says so, so that nothing
  // is looked for after a kill.
  static void Refuse(ApplyStep& step, Pending& pending, RowProblem problem, int error) {
    step.result = error != 0 ? error : ESTALE;
    pending.outcome = Outcome::kRefused;
    pending.problem = problem;
    pending.error = error;
  }

  void FinishRows(const Batch& batch) {
    for (const Pending& pending : batch.pending)
      FinishRow(batch, pending);
  }

  // The row of a step that was taken gets its outcome; a taken folder takes the rows
  // inside it along. On the run's own thread, after the step's result is written.
  void FinishRow(const Batch& batch, const Pending& pending) {
    const ApplyStep& step = batch.steps[pending.step];
    if (pending.outcome == Outcome::kRefused) {
      Fail(pending, pending.problem == RowProblem::kFolderChanged
                        ? MakeNote(RowProblem::kFolderChanged, pending.error, step.folder)
                        : MakeNote(pending.problem, pending.error));
      return;
    }
    if (pending.outcome == Outcome::kRenameFailed) {
      Fail(pending, RenameFailureNote(step.result, step.folder, step.to));
      if (pending.kind == RenameStep::Kind::kFromTemporary)
        PutBack(pending);
      return;
    }
    if (!pending.byReading)
      folders_.RenamedAway(step.folderIdentity, step.from);
    if (pending.rowIsFolder)
      contents_.FolderMoved(step.folder + step.from, step.folder + step.to);
    if (pending.kind == RenameStep::Kind::kToTemporary)
      return;  // the row ends with the last step of its cycle
    // The row's folder part is the step's folder (folders move only between batches).
    rows_[pending.row].SetPlace(step.folder, step.to);
    if (step.to.find('/') != std::string::npos)
      contents_.MovedAcross(pending.row);
    Finish(pending.row, RowStatus::kSuccess, nullptr);
  }

  // The last step of a cycle failed: the item goes back from its temporary name to
  // its old one, which the failed step left free. Taken here, in the current batch.
  void PutBack(const Pending& pending) {
    const FileList::Row row = rows_[pending.row];
    const std::size_t index = NewStep(&Current().steps[pending.step]);
    ApplyStep& back = Current().steps[index];
    // From the temporary name, which the failed step's `from` holds, to the old name.
    back.to = row.title();
    back.result = -1;
    journal_.Step(Current().first + index, back);
    Flush();
    int error = 0;
    const platform::OpenFolder* folder = folders_.Get(back.folderIdentity, back.folder, error);
    back.result = folder != nullptr
                      ? platform::RenameNoReplaceAt(folder->fd(), back.from, folder->fd(), back.to)
                      : error;
    WriteResult(Current().first + index, back.result);
    if (back.result == 0) {
      if (row.isFolder())
        contents_.FolderMoved(back.folder + back.from, back.folder + back.to);
    } else {
      // Its old name was taken meanwhile: the row follows the item to where it is.
      row.SetPlace(back.folder, back.from);
    }
  }

  // Writes down, before the primitive makes a placeholder, that it is this run's own.
  // It may be called on the worker: a journal that cannot be written is found out by
  // the run's own thread at its next flush.
  class ClaimRecorder : public platform::ClaimObserver {
   public:
    ClaimRecorder(ApplyRun& run, std::size_t step) : run_(run), step_(step) {}
    void BeforePlaceholder(const std::string& name) override {
      const std::lock_guard<std::mutex> lock(run_.journalLock_);
      run_.journal_.Claim(step_, name);
      run_.journal_.Flush();
    }

   private:
    ApplyRun& run_;
    std::size_t step_;
  };

  void WriteResult(std::size_t index, int result) {
    journal_.Result(index, result);
    renamedAny_ = renamedAny_ || result == 0;
  }

  // `batchTaken`: the current batch's steps are all taken (the run's last write).
  void Flush(bool batchTaken = false) {
    journal_.Flush();
    if (!journal_.isOpen() && !keepSteps_)
      KeepFromNowOn(batchTaken);
  }

  // The journal could not be written any more: from now on the steps are kept in the
  // record. Those before are read back from what was written, except the last batch
  // and this one, whose results may not have reached it and which are still here.
  void KeepFromNowOn(bool batchTaken) {
    keepSteps_ = true;
    const Batch& previous = batches_.previous();
    std::optional<ApplyRecord> written = ReadJournal(record_.journalPath);
    if (written && written->steps.size() >= previous.first) {
      written->KeepSteps(previous.first);
      record_ = std::move(*written);  // the same path, start and process as this run's
    } else {
      // The written part cannot be read: Undo can take back only what is kept from
      // here on, and must not number its lines against that journal.
      record_.steps.clear();
      record_.journalPath.clear();
    }
    KeepBatch(previous);
    if (batchTaken)
      KeepBatch(Current());
  }

  // With a journal, the steps whose outcomes it has are also kept in the record while
  // they take little memory, so that an Undo in this run need not read them back.
  void KeepCopy(const Batch& batch) {
    if (keepSteps_ || !keepingCopy_)
      return;
    KeepBatch(batch);
    if (record_.names.size() + record_.steps.size() * sizeof(RecordedStep) > kMostCopied) {
      keepingCopy_ = false;
      record_.steps = {};
      record_.names = {};
    }
  }

  void KeepBatch(const Batch& batch) {
    for (std::size_t i = 0; i < batch.count; ++i) {
      const ApplyStep& step = batch.steps[i];
      record_.AddStep(record_.FolderNumber(step.folder, step.folderIdentity), step.from, step.to,
                      step.item, step.result);
    }
  }

  void Fail(const Pending& pending, std::shared_ptr<const RowNote> note) {
    Finish(pending.row, RowStatus::kFail, std::move(note));
  }

  void Finish(std::uint32_t index, RowStatus status, std::shared_ptr<const RowNote> note) {
    const FileList::Row row = rows_[index];
    row.SetStatus(status);
    row.SetNote(note);
    done_[index] = true;
    if (status == RowStatus::kSuccess) {
      ++counts_.success;
    } else if (status == RowStatus::kFail) {
      ++counts_.fail;
    } else {
      ++counts_.skip;
    }
    host_.StepProgress();
  }

  FileList& rows_;
  const RowScope scope_;
  WindowHost& host_;
  ApplyRecord record_;
  const std::string& journalFolder_;
  JournalWriter journal_;
  bool keepSteps_ = true;  // the record holds the steps: there is no journal to hold them
  bool renamedAny_ = false;
  bool keepingCopy_ = true;  // and while a copy is small, with one
  // About 400,000 renames' worth; an Undo of more reads them back from the journal.
  static constexpr std::size_t kMostCopied = std::size_t{32} << 20;
  TwoBatches<Batch> batches_;
  BatchSize batchSize_{kMostStepsInABatch};
  std::size_t stepCount_ = 0;  // steps numbered so far, in every batch
  const platform::LargeVector<RenameStep>* planned_ = nullptr;
  std::size_t next_ = 0;  // the first planned step not yet written down
  FolderCache folders_;
  ContentsIndex contents_;
  std::vector<bool> done_;
  std::unordered_map<std::uint32_t, std::string> temporaries_;
  ApplyCounts counts_;
  std::mutex journalLock_;  // the worker writes claims while this thread writes steps
  StepWorker worker_;       // last: its thread ends before what its jobs touch goes
};

}  // namespace

std::string ResultLine(const ApplyCounts& counts) {
  return "Result - Success : " + std::to_string(counts.success) +
         ", Fail : " + std::to_string(counts.fail) + ", Skip : " + std::to_string(counts.skip) +
         (counts.recordFailed ? " - undo record failed" : "");
}

void ApplyRenames(Workspace& workspace, const OperationWorker& /*worker*/) {
  WindowHost& host = workspace.host;
  RowScope scope = workspace.rowScope->RowScopeNow();
  host.ResetProgress(scope.CountIn(workspace.fileList.size()));
  host.SetStatusText("Renaming...Please wait", true);
  ApplyRun run(workspace, std::move(scope));
  const ApplyCounts counts = run.Run();
  if (run.RenamedAny()) {
    workspace.takenBack.clear();  // what was taken back before is not applied again
    workspace.lastApply = run.TakeRecord();
    workspace.lastApply->itemsRenamed = static_cast<std::size_t>(counts.success);
  } else {
    run.ForgetJournal();
  }
  host.RepaintList();
  host.SetStatusText(ResultLine(counts), false);
}

}  // namespace tamsor
