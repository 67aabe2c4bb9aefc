#pragma once

#include <QObject>
#include <string>

#include "core/row_scope.h"
#include "transforms/title_match.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QStatusBar;
class QTableView;

namespace tamsor {
class Workspace;
}

namespace tamsor::ui {

class SelectPatternDialog;
class StatusLine;

// The Edit menu's selection commands: "선택한 항목만", which while ticked makes the
// previews and Apply work on the list's selected rows alone (the status bar says so),
// "패턴으로 선택..." and "선택 반전". As the workspace's RowScopeSource it gives each
// operation the rows selected at the moment the operation starts.
//
// A selection is set as ranges of consecutive rows, all at once: a million rows
// selected one by one would each cost the view a signal and a repaint.
class SelectionCommands : public QObject, public tamsor::RowScopeSource {
  Q_OBJECT

 public:
  // Adds its entries at the end of `editMenu` (their shortcuts work on `window`) and
  // its label to `statusBar`, for the rows of `view`; the tick is as the last run left it.
  SelectionCommands(QMainWindow& window, QMenu& editMenu, QStatusBar& statusBar, QTableView& view,
                    tamsor::Workspace& workspace, StatusLine& statusLine);
  ~SelectionCommands() override;

  // tamsor::RowScopeSource: every row, or while ticked the rows selected now.
  tamsor::RowScope RowScopeNow() const override;

  bool selectedRowsOnly() const;
  // While "선택한 항목만" is ticked and no row is selected, says so in the status bar
  // and gives true: the command about to start would change nothing.
  bool RefuseWithoutSelection();

  // The selected rows, in list order.
  tamsor::RowRanges SelectedRanges() const;
  // Exactly these rows selected, in one change of the selection.
  void SelectRows(const tamsor::RowRanges& rows);
  // "패턴으로 선택..."'s work: selects the rows whose title matches `query`, added to
  // the selection with `add`. Gives why the pattern does not compile, and then changes
  // nothing; empty when it selected.
  std::string SelectByPattern(const tamsor::TitleQuery& query, bool add);
  void InvertSelection();  // "선택 반전"
  void OpenSelectByPattern();

  SelectPatternDialog* patternDialog() const { return patternDialog_; }

  QAction* selectedRowsOnlyAction = nullptr;  // "선택한 항목만", a tick
  QAction* selectByPatternAction = nullptr;   // "패턴으로 선택...", Ctrl+Shift+S
  QAction* invertSelectionAction = nullptr;   // "선택 반전", Ctrl+I
  QLabel* selectedRowsOnlyLabel = nullptr;    // in the status bar while ticked

 protected:
  bool event(QEvent* event) override;

 private:
  void RetranslateUi();
  void ShowMode();
  // The status bar's word on a new selection.
  void TellSelected(const char* what, const tamsor::RowRanges& rows);

  QTableView& view_;
  tamsor::Workspace& workspace_;
  StatusLine& statusLine_;
  SelectPatternDialog* patternDialog_ = nullptr;
};

}  // namespace tamsor::ui
