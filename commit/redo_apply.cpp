#include "commit/redo_apply.h"

#include <cerrno>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commit/apply_renames.h"
#include "commit/contents_index.h"
#include "commit/folder_cache.h"
#include "commit/journal.h"
#include "commit/journal_reader.h"
#include "commit/row_notes.h"
#include "core/workspace.h"
#include "platform/rename_noreplace.h"

namespace tamsor {
namespace {

constexpr std::uint32_t kNoRow = UINT32_MAX;

// Writes down, before the rename primitive makes a placeholder, that it is this run's.
class ClaimWriter : public platform::ClaimObserver {
 public:
  ClaimWriter(JournalWriter& journal, ApplyRecord& record, std::size_t step)
      : journal_(journal), record_(record), step_(step) {}
  void BeforePlaceholder(const std::string& name) override {
    journal_.Claim(step_, name);
    journal_.Flush();
    record_.claims[step_].push_back(name);
  }

 private:
  JournalWriter& journal_;
  ApplyRecord& record_;
  std::size_t step_;
};

// The steps of an Apply taken again, oldest first, one at a time: each written to the
// journal before it is taken, checked, renamed, and its outcome written.
class RedoRun {
 public:
  RedoRun(Workspace& workspace, const ApplyRecord& undone)
      : workspace_(workspace), undone_(undone), contents_(workspace.fileList) {}

  ApplyCounts Run() {
    std::vector<std::size_t> steps;
    for (std::size_t k = 0; k < undone_.steps.size(); ++k) {
      const RecordedStep& step = undone_.steps[k];
      // What the Undo took back: a step done, or one a kill left unknown that the
      // roll-back found taken.
      if ((step.result == 0 || step.result == -1) && step.undone)
        steps.push_back(k);
    }
    FindRows(steps);
    workspace_.host.ResetProgress(steps.size());
    if (!steps.empty())
      journal_.Open(workspace_.journalFolder, record_);
    for (const std::size_t k : steps) {
      const RecordedStep& step = undone_.steps[k];
      Item& item = items_.at(step.item);
      if (!item.failed) {
        Take(step.item, item, undone_.FolderPath(step), undone_.FolderIdentity(step),
             std::string(undone_.From(step)), std::string(undone_.To(step)));
      }
      workspace_.host.StepProgress();
    }
    PutBackStranded();
    journal_.Line("end");
    journal_.Flush();
    record_.ended = true;
    ApplyCounts counts = Finish();
    counts.recordFailed = journal_.failed();
    if (counts.recordFailed)
      EmptyLostJournal(record_);
    return counts;
  }

  // Whether any item ends elsewhere than where it was: a run that put back all it moved
  // leaves no journal, as an Apply that renamed nothing leaves none.
  bool ChangedAny() const {
    for (const auto& [identity, item] : items_) {
      if (item.moved && (item.name != item.startName || item.across))
        return true;
    }
    return false;
  }
  void ForgetJournal() { RemoveJournal(record_); }

  ApplyRecord TakeRecord() {
    if (!record_.journalPath.empty()) {
      const std::optional<std::uint64_t> size = JournalSize(record_.journalPath);
      record_.copied = size.has_value();
      record_.journalSize = size.value_or(0);
    }
    return std::move(record_);
  }

 private:
  // Each item the run takes, with its first row and where the run has left it.
  struct Item {
    std::uint32_t row = kNoRow;
    std::string startName;  // its name before the run, in its folder
    std::string name;       // where it is now: the last name a step of this run gave it
    std::string folderPath;
    platform::ItemIdentity folder;
    bool moved = false;
    bool across = false;  // moved into another folder (a new name with a '/')
    bool failed = false;
    std::shared_ptr<const RowNote> note;
  };

  void FindRows(const std::vector<std::size_t>& steps) {
    std::unordered_map<platform::ItemIdentity, std::uint32_t, platform::ItemIdentityHash> rows;
    const FileList& list = workspace_.fileList;
    for (std::uint32_t i = 0; i < list.size(); ++i) {
      if (list[i].item().known())
        rows.try_emplace(list[i].item(), i);
    }
    for (const std::size_t k : steps) {
      const RecordedStep& step = undone_.steps[k];
      const auto [at, added] = items_.try_emplace(step.item);
      if (!added)
        continue;
      const auto row = rows.find(step.item);
      at->second.row = row == rows.end() ? kNoRow : row->second;
      at->second.startName = undone_.From(step);
      order_.push_back(step.item);
    }
  }

  // One step: written down, checked as Apply checks it, renamed without replacing.
  void Take(const platform::ItemIdentity& identity, Item& item, const std::string& folderPath,
            const platform::ItemIdentity& folderId, const std::string& from,
            const std::string& to) {
    const std::size_t n = record_.steps.size();
    ApplyStep step;
    step.folder = folderPath;
    step.from = from;
    step.to = to;
    step.item = identity;
    step.folderIdentity = folderId;
    journal_.Step(n, step);
    journal_.Flush();
    int result = 0;
    bool isFolder = false;
    bool byReading = false;
    int error = 0;
    const platform::OpenFolder* folder = folders_.Get(folderId, folderPath, error);
    if (folder == nullptr) {
      result = error != 0 ? error : ESTALE;
      Fail(item, MakeNote(RowProblem::kFolderChanged, error, folderPath));
    } else {
      const platform::ItemAt at = folders_.Look(folderId, from, step.item, &byReading);
      if (!at.identity.known()) {
        result = at.error != 0 ? at.error : ESTALE;
        Fail(item, MakeNote(RowProblem::kItemGone, at.error));
      } else if (!(at.identity == step.item)) {
        result = ESTALE;
        Fail(item, MakeNote(RowProblem::kItemReplaced));
      } else {
        isFolder = at.isFolder;
        ClaimWriter claims(journal_, record_, n);
        result = platform::RenameNoReplaceAt(folder->fd(), from, folder->fd(), to, &claims);
        if (result != 0)
          Fail(item, RenameFailureNote(result, folderPath, to));
      }
    }
    journal_.Result(n, result);
    journal_.Flush();
    record_.AddStep(record_.FolderNumber(folderPath, folderId), from, to, step.item, result);
    if (result == 0)
      Moved(item, folderPath, folderId, from, to, isFolder, byReading);
  }

  void Moved(Item& item, const std::string& folderPath, const platform::ItemIdentity& folderId,
             const std::string& from, const std::string& to, bool isFolder, bool byReading) {
    if (!byReading)
      folders_.RenamedAway(folderId, from);
    if (isFolder)
      contents_.FolderMoved(folderPath + from, folderPath + to);
    item.moved = true;
    item.name = to;
    item.folderPath = folderPath;
    item.folder = folderId;
    item.across = to.find('/') != std::string::npos;
    if (item.row != kNoRow) {
      workspace_.fileList[item.row].SetPlace(folderPath, to);
      if (item.across)
        contents_.MovedAcross(item.row);
    }
  }

  void Fail(Item& item, std::shared_ptr<const RowNote> note) {
    item.failed = true;
    item.note = std::move(note);
  }

  // An item that a failed step left under a cycle's temporary name goes back to the
  // name it had, which the failed step left free.
  void PutBackStranded() {
    for (const platform::ItemIdentity& identity : order_) {
      Item& item = items_.at(identity);
      if (!item.failed || !item.moved || item.across || item.name == item.startName)
        continue;
      const std::shared_ptr<const RowNote> note = item.note;
      item.failed = false;
      Take(identity, item, std::string(item.folderPath), item.folder, std::string(item.name),
           std::string(item.startName));
      item.failed = true;
      item.note = note;
    }
  }

  // Each item's row gets its outcome; an item counts once, however many steps it took.
  ApplyCounts Finish() {
    ApplyCounts counts;
    for (const platform::ItemIdentity& identity : order_) {
      const Item& item = items_.at(identity);
      ++(item.failed ? counts.fail : counts.success);
      if (item.row == kNoRow)
        continue;
      const FileList::Row row = workspace_.fileList[item.row];
      row.SetStatus(item.failed ? RowStatus::kFail : RowStatus::kSuccess);
      row.SetNote(item.failed ? item.note : nullptr);
    }
    return counts;
  }

  Workspace& workspace_;
  const ApplyRecord& undone_;
  ApplyRecord record_;
  JournalWriter journal_;
  FolderCache folders_;
  ContentsIndex contents_;
  std::unordered_map<platform::ItemIdentity, Item, platform::ItemIdentityHash> items_;
  std::vector<platform::ItemIdentity> order_;  // the items, by their first step
};

}  // namespace

void RedoApply(Workspace& workspace, const OperationWorker& /*worker*/) {
  WindowHost& host = workspace.host;
  if (workspace.takenBack.empty()) {
    host.SetStatusText("Nothing to redo", false);
    return;
  }
  ApplyRecord kept = std::move(workspace.takenBack.back());
  workspace.takenBack.pop_back();
  std::optional<ApplyRecord> read;
  if (!kept.journalPath.empty()) {
    JournalReading reading = ReadJournalFile(kept.journalPath);
    if (!reading.record) {
      host.SetStatusText(
          "Nothing to redo" + (reading.problem.empty() ? std::string() : " - " + reading.problem),
          false);
      return;
    }
    read = std::move(reading.record);
  }
  host.SetStatusText("Redoing...Please wait", true);
  RedoRun run(workspace, read ? *read : kept);
  const ApplyCounts counts = run.Run();
  if (run.ChangedAny()) {
    workspace.lastApply = run.TakeRecord();
    workspace.lastApply->itemsRenamed = static_cast<std::size_t>(counts.success);
  } else {
    // Nothing changed on disk: it can be tried again once what stood in its way is gone.
    run.ForgetJournal();
    workspace.takenBack.push_back(std::move(kept));
  }
  host.RepaintList();
  host.SetStatusText(ResultLine(counts), false);
}

}  // namespace tamsor
