#include "commit/apply_renames.h"

#include <cerrno>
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
        contents_(workspace.fileList) {}

  ApplyCounts Run() {
    const ApplyPlan plan = PlanRenames(rows_);
    record_.steps.reserve(plan.steps.size());
    done_.assign(rows_.size(), false);
    for (const Refusal& refusal : plan.refusals) {
      std::string detail;
      if (refusal.otherRow != ApplyPlan::kNoRow)
        detail = rows_[refusal.otherRow].path;
      Finish(refusal.row, kStatusFail, MakeNote(refusal.problem, 0, std::move(detail)));
    }
    for (std::size_t next = 0; next < plan.steps.size();)
      next = TakeBatch(plan.steps, next);
    // Everything else wanted no new name.
    for (std::uint32_t i = 0; i < rows_.size(); ++i) {
      if (!done_[i])
        Finish(i, kStatusSkip, nullptr);
    }
    journal_.Line("end");
    journal_.Flush();
    record_.ended = true;
    return counts_;
  }

  // What Undo needs: with a journal it reads the steps back from there; without one
  // (no folder could be written) they stay in memory.
  ApplyRecord TakeRecord() {
    if (journal_.isOpen())
      record_.steps.clear();
    return std::move(record_);
  }

 private:
  struct Pending {
    std::uint32_t row;
    RenameStep::Kind kind;
    std::size_t step;  // index in the record
  };

  // Writes down the next steps, then takes them. A batch ends after a folder's step,
  // since the paths of the steps after it may follow that folder.
  std::size_t TakeBatch(const std::vector<RenameStep>& steps, std::size_t first) {
    std::vector<Pending> batch;
    std::size_t next = first;
    while (next < steps.size() && batch.size() < kJournalBatch) {
      const RenameStep& step = steps[next++];
      if (done_[step.row])
        continue;
      batch.push_back({step.row, step.kind, Intend(step)});
      if (rows_[step.row].isFolder)
        break;
    }
    journal_.Flush();
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (i + 2 < batch.size())
        Prefetch(batch[i + 2], false);
      if (i + 1 < batch.size())
        Prefetch(batch[i + 1], true);
      if (!done_[batch[i].row])
        Take(batch[i]);
    }
    return next;
  }

  std::size_t Intend(const RenameStep& step) {
    const FileEntry& row = rows_[step.row];
    ApplyStep intent;
    intent.folder = std::string(FolderPart(row));
    intent.item = row.item;
    intent.folderIdentity = row.folder;
    intent.from =
        step.kind == RenameStep::Kind::kFromTemporary ? temporaries_[step.row] : row.title;
    if (step.kind == RenameStep::Kind::kToTemporary) {
      intent.to = platform::UniqueTemporaryName(row.title, row.newName);
      temporaries_[step.row] = intent.to;
    } else {
      intent.to = row.newName;
    }
    const std::size_t index = record_.steps.size();
    journal_.Step(index, intent);
    record_.steps.push_back(std::move(intent));
    return index;
  }

  void Prefetch(const Pending& pending, bool name) {
    const ApplyStep& step = record_.steps[pending.step];
    if (name) {
      folders_.PrefetchName(step.folderIdentity, step.item);
    } else {
      folders_.PrefetchSlot(step.folderIdentity, step.item);
    }
  }

  void Take(const Pending& pending) {
    ApplyStep& step = record_.steps[pending.step];
    int error = 0;
    const platform::OpenFolder* folder = folders_.Get(step.folderIdentity, step.folder, error);
    if (folder == nullptr) {
      Refuse(pending, error, MakeNote(RowProblem::kFolderChanged, error, step.folder));
      return;
    }
    // Only the very item that was listed is renamed.
    const platform::ItemAt item = folders_.Check(step.folderIdentity, step.from, step.item);
    if (!item.identity.known()) {
      Refuse(pending, item.error, MakeNote(RowProblem::kItemGone, item.error));
      return;
    }
    if (!(item.identity == step.item)) {
      Refuse(pending, ESTALE, MakeNote(RowProblem::kItemReplaced));
      return;
    }
    ClaimRecorder claims(journal_, pending.step);
    const platform::RenameError renameError =
        platform::RenameNoReplaceAt(folder->fd(), step.from, folder->fd(), step.to, &claims);
    step.result = renameError;
    journal_.Result(pending.step, renameError);
    if (renameError != 0) {
      if (pending.kind == RenameStep::Kind::kFromTemporary)
        PutBack(pending, *folder);
      Fail(pending, RenameFailureNote(renameError, step.folder, step.to));
      return;
    }
    if (item.isFolder || rows_[pending.row].isFolder)
      contents_.FolderMoved(step.folder + step.from, step.folder + step.to);
    if (pending.kind == RenameStep::Kind::kToTemporary)
      return;  // the row ends with the last step of its cycle
    FileEntry& row = rows_[pending.row];
    row.title = row.newName;
    // In place: the path's folder part is the step's folder (folders move only between
    // batches), and its buffer is reused.
    if (row.path.starts_with(step.folder)) {
      row.path.replace(step.folder.size(), std::string::npos, step.to);
    } else {
      row.path = step.folder + step.to;
    }
    Finish(pending.row, kStatusSuccess, nullptr);
  }

  // The last step of a cycle failed: the item goes back from its temporary name to
  // its old one, which the failed step left free.
  void PutBack(const Pending& pending, const platform::OpenFolder& folder) {
    FileEntry& row = rows_[pending.row];
    ApplyStep back = record_.steps[pending.step];
    back.from = record_.steps[pending.step].from;  // the temporary name
    back.to = row.title;
    back.result = -1;
    const std::size_t index = record_.steps.size();
    journal_.Step(index, back);
    journal_.Flush();
    back.result = platform::RenameNoReplaceAt(folder.fd(), back.from, folder.fd(), back.to);
    journal_.Result(index, back.result);
    if (back.result == 0) {
      if (row.isFolder)
        contents_.FolderMoved(back.folder + back.from, back.folder + back.to);
    } else {
      // Its old name was taken meanwhile: the row follows the item to where it is.
      row.title = back.from;
      row.path = back.folder + back.from;
    }
    record_.steps.push_back(std::move(back));
  }

  // Writes down, before the primitive makes a placeholder, that it is this run's own.
  class ClaimRecorder : public platform::ClaimObserver {
   public:
    ClaimRecorder(JournalWriter& journal, std::size_t step) : journal_(journal), step_(step) {}
    void BeforePlaceholder(const std::string& name) override {
      journal_.Claim(step_, name);
      journal_.Flush();
    }

   private:
    JournalWriter& journal_;
    std::size_t step_;
  };

  // A step not taken because its checks failed: the journal says so, so that nothing
  // is looked for after a kill.
  void Refuse(const Pending& pending, int error, std::shared_ptr<const RowNote> note) {
    record_.steps[pending.step].result = error != 0 ? error : ESTALE;
    journal_.Result(pending.step, record_.steps[pending.step].result);
    Fail(pending, std::move(note));
  }

  void Fail(const Pending& pending, std::shared_ptr<const RowNote> note) {
    Finish(pending.row, kStatusFail, std::move(note));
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
  ApplyRecord record_;
  JournalWriter journal_;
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
