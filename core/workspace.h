#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/apply_record.h"
#include "core/file_list.h"
#include "core/folder_names.h"
#include "core/operation_runner.h"
#include "core/preview_inputs.h"
#include "core/row_scope.h"
#include "core/window_host.h"
#include "platform/code_page.h"

namespace tamsor {

// Everything an operation works on: the rows, their icons, the window the operations
// report to, the inputs the previews read, and the runner that runs one operation at a
// time over them. One per main window.
class Workspace {
 public:
  Workspace(WindowHost& host, const ReplaceInputSource& replaceInputs,
            const AddedTextSource& addedText, Handover handover, const OperationTable& table,
            CodePage codePage = CodePage::kUtf8);
  // For a window, whose dialogs hold the previews' inputs. They work on the workspace and
  // so are made after it; each puts itself in its place below as it is made, and until
  // then the previews read no inputs at all (NoPreviewInputs).
  Workspace(WindowHost& host, Handover handover, const OperationTable& table,
            CodePage codePage = CodePage::kUtf8);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  FileList fileList;
  IconList icons;

  // Where each Apply writes its journal (empty: nowhere), and the last Apply that Undo
  // can take back, from this run or from the journal of an earlier one.
  std::string journalFolder;
  std::optional<ApplyRecord> lastApply;
  // The Applies this run took back, the latest last, for Redo to apply again; a new
  // Apply that renames anything empties it. Each holds its journal's path, or its steps
  // where it has no journal.
  std::vector<ApplyRecord> takenBack;
  // The names in the folders of the rows, for the check of new names against the disk.
  FolderNames folderNames;
  // The program that reads photos' dates in a process of its own (empty: none, and no
  // photo's date can be read).
  std::string photoDateReader;

  WindowHost& host;
  // Where the previews read their inputs while they run. Never null.
  const ReplaceInputSource* replaceInputs;
  const AddedTextSource* addedText;
  const CaseInputSource* caseInputs = &NoPreviewInputs();
  const NameListSource* nameList = &NoPreviewInputs();
  // What numbering does; the numbering settings of the window change it.
  NumberingOptions numbering;
  // Which rows the previews and Apply work on, read as each starts: every row, unless
  // the window's "선택한 항목만" gives its selection. Never null.
  const RowScopeSource* rowScope = &EveryRowScope();
  // The rows in scope now, for an operation's walk over them in list order.
  RowsInScope ScopedRows() { return {fileList, rowScope->RowScopeNow()}; }
  const CodePage codePage;

  // Last, so that it goes first: its worker is joined before anything it uses.
  OperationRunner runner;
};

}  // namespace tamsor
