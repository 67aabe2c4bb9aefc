// What the live preview shows while a dialog is open is what OK then gives, byte for
// byte: the new names, the statuses, the marks of the check and their counts, for every
// preview it follows, in one part and split into parts filled side by side; and the rows
// themselves stay as they are until then.
#include "operations/live_preview.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commit/clash_check.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"
#include "transforms/add_text.h"
#include "transforms/replace.h"

namespace tamsor::test {
namespace {

// One field of a row as the list would show it.
struct ShownRow {
  std::string newName;
  RowStatus status;
  RowProblem problem;  // of its note, kNone without one
  std::string detail;
  bool operator==(const ShownRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownRow& row) {
  return out << '"' << row.newName << "\" " << static_cast<int>(row.status) << " problem "
             << static_cast<int>(row.problem) << " \"" << row.detail << '"';
}

ShownRow Shown(std::string_view newName, RowStatus status, const RowNotePtr& note) {
  return {std::string(newName), status, note == nullptr ? RowProblem::kNone : note->problem,
          note == nullptr ? std::string() : note->detail};
}

// Waits for the deliveries of a LivePreviewer on the test's thread.
class Deliveries {
 public:
  LivePreviewer::Deliver Sink() {
    return [this](LiveOutcome outcome) {
      const std::lock_guard<std::mutex> hold(lock_);
      outcomes_.push_back(std::move(outcome));
      arrived_.notify_all();
    };
  }
  // The last delivery for `request` once it is complete (with its marks, or without
  // rows); fails the test after ten seconds.
  LiveOutcome Complete(std::uint64_t request) {
    std::unique_lock<std::mutex> hold(lock_);
    std::optional<LiveOutcome> found;
    const bool arrived = arrived_.wait_for(hold, std::chrono::seconds(10), [&] {
      for (const LiveOutcome& outcome : outcomes_) {
        if (outcome.request == request && (outcome.rows == nullptr || outcome.marks != nullptr))
          found = outcome;
      }
      return found.has_value();
    });
    EXPECT_TRUE(arrived) << "request " << request << " was never delivered whole";
    return found.value_or(LiveOutcome{});
  }
  std::vector<LiveOutcome> All() {
    const std::lock_guard<std::mutex> hold(lock_);
    return outcomes_;
  }

 private:
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<LiveOutcome> outcomes_;
};

struct Case {
  const char* what;
  LiveRequest request;
};

LiveRequest Replace(OperationCode code, std::string find, std::string replacement,
                    bool groupReferences = false, ReplaceScope scope = ReplaceScope::kWhole,
                    bool matchCase = false) {
  LiveRequest request;
  request.code = code;
  request.replace = {std::move(find), std::move(replacement), matchCase, groupReferences, scope};
  return request;
}

LiveRequest Text(OperationCode code, std::string text) {
  LiveRequest request;
  request.code = code;
  request.addedText = std::move(text);
  return request;
}

LiveRequest Numbering(NumberingOptions options) {
  LiveRequest request;
  request.code = OperationCode::kPreviewNumbering;
  request.numbering = std::move(options);
  return request;
}

LiveRequest Case_(CaseOptions options) {
  LiveRequest request;
  request.code = OperationCode::kPreviewChangeCase;
  request.caseOptions = options;
  return request;
}

std::vector<Case> Cases() {
  NumberingOptions skipFolders;
  skipFolders.skipFolders = true;
  skipFolders.digits = NumberingOptions::kAutoDigits;
  skipFolders.position = NumberPosition::kBeforeExtension;
  skipFolders.separator = "-";
  NumberingOptions downwards;
  downwards.start = 3;
  downwards.step = -2;
  return {
      {"plain, any case", Replace(OperationCode::kPreviewReplace, "a", "X")},
      {"plain into a clash", Replace(OperationCode::kPreviewReplace, "1", "2")},
      {"plain, name only, case counts",
       Replace(OperationCode::kPreviewReplace, "A", "", false, ReplaceScope::kNameOnly, true)},
      {"plain, empty find", Replace(OperationCode::kPreviewReplace, "", "x")},
      {"pattern", Replace(OperationCode::kPreviewRegexReplace, "[0-9]+", "#")},
      {"pattern with groups",
       Replace(OperationCode::kPreviewRegexReplace, "(\\w+)-(\\w+)", "$2-$1", true)},
      {"pattern, extension only, case forcers",
       Replace(OperationCode::kPreviewRegexReplace, "^(.*)$", "\\U$1", true,
               ReplaceScope::kExtensionOnly)},
      {"pattern with a conditional",
       Replace(OperationCode::kPreviewRegexReplace, "(b)?a", "${1:+B:A}", true)},
      {"pattern taking everything", Replace(OperationCode::kPreviewRegexReplace, ".*", "")},
      {"pattern that does not compile", Replace(OperationCode::kPreviewRegexReplace, "(a", "x")},
      {"head", Text(OperationCode::kPreviewAddHead, "new_")},
      {"head, nothing", Text(OperationCode::kPreviewAddHead, "")},
      {"tail", Text(OperationCode::kPreviewAddTail, "_t.x")},
      {"today's date", Text(OperationCode::kPreviewAddDate, TodayDateText())},
      {"numbering", Numbering({})},
      {"numbering, folders skipped, before the extension", Numbering(skipFolders)},
      {"numbering downwards", Numbering(downwards)},
      {"upper case, name and extension",
       Case_({LetterCase::kUpper, CasePart::kNameAndExtension, false})},
      {"title case without accents", Case_({LetterCase::kTitle, CasePart::kName, true})},
  };
}

class LivePreviewTest : public EngineTest {
 protected:
  // Files and a folder in a folder of the test's own, with earlier previews on some rows:
  // a new name waiting, a row that failed (which keeps its note), one renamed.
  void SetUp() override {
    std::vector<std::string> paths;
    for (const char* name : {"a-b.txt", "A1.jpg", "a2.jpg", "b-a", "café-x.TXT", "1.txt", "2.txt",
                             "ba.tar.gz", ".hidden", "x1", "x2", "x3", "x4", "x5"}) {
      paths.push_back(dir.WriteFile(name));
    }
    paths.push_back(dir.MakeDir("folder-1"));
    paths.push_back(dir / "gone-1.txt");  // listed, but nothing is there
    dir.WriteFile("X1");                  // what a new name may run into on disk
    Drop(paths);
    FileList& rows = workspace.fileList;
    rows[9].SetNewName("y1");
    rows[9].SetStatus(RowStatus::kReady);
    rows[10].SetNewName("failed-1");
    rows[10].SetStatus(RowStatus::kFail);
    rows[10].SetNote(std::make_shared<const RowNote>(RowNote{RowProblem::kSystemError, 5, ""}));
    rows[11].SetStatus(RowStatus::kSuccess);
    MarkClashes(workspace);
  }

  void Give(const LiveRequest& request) {
    inputs.replace = request.replace;
    inputs.addedText = request.addedText;
    inputs.caseOptions = request.caseOptions;
    workspace.numbering = request.numbering;
  }

  std::vector<ShownRow> ShownRows(const FileList& rows) {
    std::vector<ShownRow> shown;
    for (const FileList::ConstRow row : rows)
      shown.push_back(Shown(row.newName(), row.status(), row.note()));
    return shown;
  }

  std::vector<ShownRow> ShownRows(const TentativeRows& rows, const TentativeMarks& marks) {
    std::vector<ShownRow> shown;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      shown.push_back(
          Shown(rows.NewName(i), rows.Status(i), marks.NoteOf(i, rows.listed()[i].note())));
    }
    return shown;
  }

  // Every case shown live over `listed`, then run as OK runs it over the workspace's
  // rows: the same rows, the same marks, counted as the dialog counts them.
  void EveryCaseAsOkGivesIt(std::size_t threads, std::size_t rowsPerPart) {
    const FileList before = workspace.fileList;
    for (const Case& c : Cases()) {
      SCOPED_TRACE(c.what);
      workspace.fileList = before;
      const FileList listed = before;  // what the live preview reads, while OK has not come
      Deliveries deliveries;
      std::optional<LiveOutcome> live;
      {
        LivePreviewer previewer(listed, workspace.codePage, deliveries.Sink(), threads,
                                rowsPerPart);
        live = deliveries.Complete(previewer.Ask(c.request));
      }
      EXPECT_EQ(ShownRows(listed), ShownRows(before)) << "the live preview changed the rows";

      host.statusHistory.clear();
      Give(c.request);
      Run({c.request.code});
      const FileList& ok = workspace.fileList;
      if (live->rows == nullptr) {
        // A replacement that does not read: OK changes nothing and the status line says why.
        EXPECT_EQ(ShownRows(ok), ShownRows(before));
        ASSERT_FALSE(live->invalidReplacement.empty());
        EXPECT_EQ(host.status,
                  "Use RegEx Rename - invalid replacement: " + live->invalidReplacement);
        continue;
      }
      EXPECT_TRUE(live->invalidReplacement.empty());
      EXPECT_EQ(ShownRows(*live->rows, *live->marks), ShownRows(ok));
      std::size_t changed = 0;
      for (std::size_t i = 0; i < ok.size(); ++i)
        changed += ok[i].newName() != before[i].newName() ? 1 : 0;
      EXPECT_EQ(live->namesChanged, changed);
      EXPECT_EQ(live->marks->marked(), CountMarked(ok));
    }
  }

  TempDir dir;
};

TEST_F(LivePreviewTest, WhatTheListShowsIsWhatOkGivesInOnePart) {
  EveryCaseAsOkGivesIt(1, LivePreviewer::kRowsPerPart);
}

TEST_F(LivePreviewTest, WhatTheListShowsIsWhatOkGivesInPartsFilledSideBySide) {
  EveryCaseAsOkGivesIt(4, 3);  // 16 rows: parts of 4, the numbering running on across them
  EveryCaseAsOkGivesIt(16, 1);
}

TEST_F(LivePreviewTest, TheCasesCoverChangesClashesAndAReplacementThatDoesNotRead) {
  // The table above is worth its name: some cases change names, some make rows clash,
  // one is refused.
  const FileList listed = workspace.fileList;
  Deliveries deliveries;
  LivePreviewer previewer(listed, workspace.codePage, deliveries.Sink(), 1);
  LiveOutcome clash =
      deliveries.Complete(previewer.Ask(Replace(OperationCode::kPreviewReplace, "1", "2")));
  ASSERT_NE(clash.marks, nullptr);
  EXPECT_GT(clash.marks->marked(), CountMarked(listed));
  EXPECT_GE(clash.namesChanged, 3u);
  LiveOutcome refused = deliveries.Complete(
      previewer.Ask(Replace(OperationCode::kPreviewRegexReplace, "a", "${nothing}", true)));
  EXPECT_EQ(refused.rows, nullptr);
  EXPECT_NE(refused.invalidReplacement.find("at offset"), std::string::npos)
      << refused.invalidReplacement;
}

TEST_F(LivePreviewTest, TheNamesComeFirstAndTheMarksAfterThem) {
  const FileList listed = workspace.fileList;
  Deliveries deliveries;
  LivePreviewer previewer(listed, workspace.codePage, deliveries.Sink(), 1);
  const std::uint64_t asked = previewer.Ask(Text(OperationCode::kPreviewAddHead, "n"));
  const LiveOutcome whole = deliveries.Complete(asked);
  const std::vector<LiveOutcome> all = deliveries.All();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].request, asked);
  EXPECT_EQ(all[0].marks, nullptr);
  EXPECT_EQ(all[0].rows, whole.rows);             // the same rows, now with their marks
  EXPECT_EQ(all[0].namesChanged, listed.size());  // every row, the failed one too
}

TEST_F(LivePreviewTest, AGivenUpComputationDeliversNothingMore) {
  const FileList listed = workspace.fileList;
  Deliveries deliveries;
  LivePreviewer previewer(listed, workspace.codePage, deliveries.Sink(), 2, 1);
  std::uint64_t last = 0;
  for (int key = 0; key < 50; ++key)  // typed faster than anything can be shown
    last = previewer.Ask(Text(OperationCode::kPreviewAddTail, std::string(key + 1, 't')));
  const LiveOutcome shown = deliveries.Complete(last);
  ASSERT_NE(shown.rows, nullptr);
  EXPECT_EQ(shown.rows->NewName(0), "a-b" + std::string(50, 't') + ".txt");
  previewer.Ask(Text(OperationCode::kPreviewAddTail, "late"));
  previewer.Settle();
  const std::size_t settled = deliveries.All().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(deliveries.All().size(), settled) << "a delivery after Settle";
}

TEST(TentativeRows, AWalkEndsAtItsFirstLookOnceTheStopSignIsGiven) {
  FileList list;
  FileEntry entry;
  for (int i = 0; i < 10000; ++i) {
    entry.title = entry.newName = entry.path = "f" + std::to_string(i);
    list.Append(entry);
  }
  std::atomic<std::uint64_t> newest{1};
  TentativeRows rows;
  rows.Reset(list, 1, StopSign(newest, 1));
  TentativeAddHead(rows.PartAt(0), "x");
  EXPECT_EQ(rows.CountChangedNames(), 10000u);
  newest = 2;  // a newer request
  rows.Reset(list, 2, StopSign(newest, 1));
  TentativeAddHead(rows.PartAt(0), "x");
  EXPECT_EQ(rows.CountChangedNames(), 0u);  // given up before the first row
  EXPECT_EQ(rows.NewName(5), "f5");
  EXPECT_FALSE(rows.HasNewName(5));
}

TEST(TentativeRows, KeepsTheListedNameWhereThePreviewGivesItBack) {
  FileList list;
  FileEntry entry{"a.txt", "b.txt", RowStatus::kReady, "/d/a.txt"};
  list.Append(entry);
  TentativeRows rows;
  rows.Reset(list, 1, {});
  TentativeReplace(rows.PartAt(0), {"b", "b"}, CodePage::kUtf8);
  EXPECT_FALSE(rows.NameChanged(0));
  EXPECT_EQ(rows.NewName(0), "b.txt");
  EXPECT_TRUE(rows.HasNewName(0));
  TentativeReplace(rows.PartAt(0), {"b", "a"}, CodePage::kUtf8);
  EXPECT_TRUE(rows.NameChanged(0));
  EXPECT_EQ(rows.NewName(0), "a.txt");
  EXPECT_FALSE(rows.HasNewName(0));
  EXPECT_EQ(rows.Status(0), RowStatus::kNone);
  EXPECT_EQ(list[0].newName(), "b.txt");  // the list is as it was
}

}  // namespace
}  // namespace tamsor::test
