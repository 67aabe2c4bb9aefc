#include "commit/apply_renames.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <unordered_map>

#include "commit/apply_plan.h"
#include "commit/journal.h"
#include "commit/rename_support.h"
#include "core/workspace.h"

namespace tamsor {
namespace {

// The journal is written ahead of the renames in batches: one write for this many
// steps, so that it costs little beside the renames themselves.
constexpr std::size_t kJournalBatch = 256;

class ApplyRun {
 public:
  explicit ApplyRun(Workspace& workspace)
      : rows_(workspace.fileList),
        host_(workspace.host),
        journal_(workspace.journalFolder, record_),
        keepSteps_(!journal_.isOpen()),
        contents_(workspace.fileList) {
    // A batch holds its written steps and the put-backs of its failed cycles, so its
    // steps never move while it is taken.
    for (Batch& batch : batches_)
      batch.steps.resize(2 * kJournalBatch);
  }

  ApplyCounts Run() {
    // Most lists are one folder, or start with a large one: its reading is under way
    // while the renames are planned.
    const auto first = std::find_if(rows_.begin(), rows_.end(),
                                    [](FileList::ConstRow row) { return row.hasNewName(); });
    if (first != rows_.end())
      folders_.ReadAhead((*first).folder(), std::string((*first).folderPath()));
    const ApplyPlan plan = PlanRenames(rows_);
    done_.assign(rows_.size(), false);
    RefusalNotes notes(rows_);
    for (const Refusal& refusal : plan.refusals)
      Finish(refusal.row, RowStatus::kFail, notes.For(refusal));
    for (std::size_t next = 0; next < plan.steps.size();)
      next = TakeBatch(plan.steps, next);
    // Everything else wanted no new name.
    for (std::uint32_t i = 0; i < rows_.size(); ++i) {
      if (!done_[i])
        Finish(i, RowStatus::kSkip, nullptr);
    }
    journal_.Line("end");
    Flush(true);
    record_.ended = true;
    return counts_;
  }

  // What Undo needs: with a journal it reads the steps back from there; without one
  // they are in the record.
  ApplyRecord TakeRecord() { return std::move(record_); }

 private:
  struct Pending {
    std::uint32_t row;
    RenameStep::Kind kind;
    std::size_t step;  // index in the current batch's steps
  };

  // The steps of one batch, numbered on from `first`. Their strings keep their buffers
  // from batch to batch, so that a step costs no allocation; with a journal the steps
  // are not kept after their batch.
  struct Batch {
    std::size_t first = 0;
    std::size_t count = 0;
    std::vector<ApplyStep> steps;
  };

  Batch& Current() { return batches_[current_]; }

  // Writes down the next steps, then takes them. A batch ends after a folder's step,
  // since the paths of the steps after it may follow that folder.
  std::size_t TakeBatch(const platform::LargeVector<RenameStep>& steps, std::size_t first) {
    current_ ^= 1;
    Batch& batch = Current();
    batch.first = stepCount_;
    batch.count = 0;
    pending_.clear();
    std::size_t next = first;
    while (next < steps.size() && pending_.size() < kJournalBatch) {
      const RenameStep& step = steps[next++];
      if (done_[step.row])
        continue;
      pending_.push_back({step.row, step.kind, Intend(step)});
      if (rows_[step.row].isFolder())
        break;
    }
    Flush();
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (i + 2 < pending_.size())
        Prefetch(pending_[i + 2], false);
      if (i + 1 < pending_.size())
        Prefetch(pending_[i + 1], true);
      if (!done_[pending_[i].row])
        Take(pending_[i]);
    }
    if (keepSteps_)
      KeepBatch(batch);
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
      step.undone = false;
      step.claimed.clear();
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

  void Prefetch(const Pending& pending, bool name) {
    const ApplyStep& step = Current().steps[pending.step];
    if (name) {
      folders_.PrefetchName(step.folderIdentity, step.item);
    } else {
      folders_.PrefetchSlot(step.folderIdentity, step.item);
    }
  }

  void Take(const Pending& pending) {
    const std::size_t journalIndex = Current().first + pending.step;
    ApplyStep& step = Current().steps[pending.step];
    int error = 0;
    const platform::OpenFolder* folder = folders_.Get(step.folderIdentity, step.folder, error);
    if (folder == nullptr) {
      Refuse(pending, error, MakeNote(RowProblem::kFolderChanged, error, step.folder));
      return;
    }
    // Only the very item that was listed is renamed.
    bool byReading = false;
    const platform::ItemAt item =
        folders_.Check(step.folderIdentity, step.from, step.item, &byReading);
    if (!item.identity.known()) {
      Refuse(pending, item.error, MakeNote(RowProblem::kItemGone, item.error));
      return;
    }
    if (!(item.identity == step.item)) {
      Refuse(pending, ESTALE, MakeNote(RowProblem::kItemReplaced));
      return;
    }
    ClaimRecorder claims(*this, journalIndex);
    const platform::RenameError renameError =
        platform::RenameNoReplaceAt(folder->fd(), step.from, folder->fd(), step.to, &claims);
    step.result = renameError;
    journal_.Result(journalIndex, renameError);
    if (renameError != 0) {
      Fail(pending, RenameFailureNote(renameError, step.folder, step.to));
      if (pending.kind == RenameStep::Kind::kFromTemporary)
        PutBack(pending, *folder);
      return;
    }
    if (!byReading)
      folders_.RenamedAway(step.folderIdentity, step.from);
    if (item.isFolder || rows_[pending.row].isFolder())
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
  // its old one, which the failed step left free.
  void PutBack(const Pending& pending, const platform::OpenFolder& folder) {
    const FileList::Row row = rows_[pending.row];
    const std::size_t index = NewStep(&Current().steps[pending.step]);
    ApplyStep& back = Current().steps[index];
    // From the temporary name, which the failed step's `from` holds, to the old name.
    back.to = row.title();
    back.result = -1;
    journal_.Step(Current().first + index, back);
    Flush();
    back.result = platform::RenameNoReplaceAt(folder.fd(), back.from, folder.fd(), back.to);
    journal_.Result(Current().first + index, back.result);
    if (back.result == 0) {
      if (row.isFolder())
        contents_.FolderMoved(back.folder + back.from, back.folder + back.to);
    } else {
      // Its old name was taken meanwhile: the row follows the item to where it is.
      row.SetPlace(back.folder, back.from);
    }
  }

  // Writes down, before the primitive makes a placeholder, that it is this run's own.
  class ClaimRecorder : public platform::ClaimObserver {
   public:
    ClaimRecorder(ApplyRun& run, std::size_t step) : run_(run), step_(step) {}
    void BeforePlaceholder(const std::string& name) override {
      run_.journal_.Claim(step_, name);
      run_.Flush();
    }

   private:
    ApplyRun& run_;
    std::size_t step_;
  };

  // `batchTaken`: the current batch's steps are all taken (the run's last write).
  void Flush(bool batchTaken = false) {
    const bool wasOpen = journal_.isOpen();
    journal_.Flush();
    if (wasOpen && !journal_.isOpen())
      KeepFromNowOn(batchTaken);
  }

  // The journal could not be written any more: from now on the steps are kept in the
  // record. Those before are read back from what was written, except the last batch
  // and this one, whose results may not have reached it and which are still here.
  void KeepFromNowOn(bool batchTaken) {
    keepSteps_ = true;
    const Batch& previous = batches_[current_ ^ 1];
    std::optional<ApplyRecord> written = ReadJournal(record_.journalPath);
    if (written && written->steps.size() >= previous.first) {
      record_.steps = std::move(written->steps);
      record_.steps.resize(previous.first);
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

  void KeepBatch(const Batch& batch) {
    for (std::size_t i = 0; i < batch.count; ++i)
      record_.steps.push_back(batch.steps[i]);
  }

  // A step not taken because its checks failed: the journal says so, so that nothing
  // is looked for after a kill.
  void Refuse(const Pending& pending, int error, std::shared_ptr<const RowNote> note) {
    ApplyStep& step = Current().steps[pending.step];
    step.result = error != 0 ? error : ESTALE;
    journal_.Result(Current().first + pending.step, step.result);
    Fail(pending, std::move(note));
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
  WindowHost& host_;
  ApplyRecord record_;
  JournalWriter journal_;
  bool keepSteps_;  // the record holds the steps: there is no journal to hold them
  std::array<Batch, 2> batches_;
  std::size_t current_ = 0;
  std::size_t stepCount_ = 0;  // steps numbered so far, in every batch
  std::vector<Pending> pending_;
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
  ApplyRun run(workspace);
  const ApplyCounts counts = run.Run();
  workspace.lastApply = run.TakeRecord();
  workspace.lastApply->itemsRenamed = static_cast<std::size_t>(counts.success);
  host.RepaintList();
  host.SetStatusText(ResultLine(counts), false);
  return OperationEnd::kFinished;
}

}  // namespace tamsor
