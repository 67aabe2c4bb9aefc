/*
 * Adds the selection commands to the Edit menu and translates between the table's selection and
 * ranges of rows. Selecting by pattern and inverting take the same path: a new set of ranges is
 * worked out, SelectRows puts it into the view and TellSelected reports the count. The tick of
 * selectedRowsOnlyAction is the one record of the mode, read afresh wherever it matters. A
 * RowRange ends one past its last row while Qt's ranges include theirs, hence the ones added and
 * subtracted.
 */
#include "ui/selection_commands.h"

#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <algorithm>
#include <utility>

#include "core/workspace.h"
#include "ui/engine_entry.h"
#include "ui/select_pattern_dialog.h"
#include "ui/settings.h"
#include "ui/status_line.h"

namespace tamsor::ui {

// The view, workspace and status line are kept as references and must outlive this object, which
// the window owns as its parent. The entries start without text; RetranslateUi fills them in.
SelectionCommands::SelectionCommands(QMainWindow& window, QMenu& editMenu, QStatusBar& statusBar,
                                     QTableView& view, tamsor::Workspace& workspace,
                                     StatusLine& statusLine)
    : QObject(&window), view_(view), workspace_(workspace), statusLine_(statusLine) {
  const auto entry = [&](const char* name, const QKeySequence& shortcut) {
    QAction* action = editMenu.addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    window.addAction(action);  // the shortcut works while the menu bar is hidden, too
    return action;
  };
  editMenu.addSeparator();
  selectedRowsOnlyAction = entry("selectedRowsOnlyAction", QKeySequence());
  selectedRowsOnlyAction->setCheckable(true);
  selectByPatternAction =
      entry("selectByPatternAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  invertSelectionAction = entry("invertSelectionAction", QKeySequence(Qt::CTRL | Qt::Key_I));

  // Beside the status text, for as long as the operations see only the selection.
  selectedRowsOnlyLabel = new QLabel(&statusBar);
  selectedRowsOnlyLabel->setObjectName(QStringLiteral("selectedRowsOnlyLabel"));
  statusBar.addPermanentWidget(selectedRowsOnlyLabel);

  // Made once and reused, which is how its text and ticks last from one opening to the next.
  patternDialog_ = new SelectPatternDialog(
      [this](const tamsor::TitleQuery& query, bool add) { return SelectByPattern(query, add); },
      &window);

  // Set before toggled is connected, so restoring the tick does not write it straight back to the
  // settings. RetranslateUi then calls ShowMode, which brings the label in line.
  selectedRowsOnlyAction->setChecked(SavedSelectedRowsOnly());
  RetranslateUi();
  connect(selectedRowsOnlyAction, &QAction::toggled, this, [this](bool only) {
    SaveSelectedRowsOnly(only);
    ShowMode();
  });
  connect(selectByPatternAction, &QAction::triggered, this, [this] { OpenSelectByPattern(); });
  connect(invertSelectionAction, &QAction::triggered, this, [this] { InvertSelection(); });
}

// Leaves no pointer to this object behind in the workspace; a scope source set by someone else
// stays in place.
SelectionCommands::~SelectionCommands() {
  if (workspace_.rowScope == this)
    workspace_.rowScope = &tamsor::EveryRowScope();
}

bool SelectionCommands::selectedRowsOnly() const {
  return selectedRowsOnlyAction->isChecked();
}

// Ticked with nothing selected, this gives a scope of no ranges, which is not the same as the `{}`
// for every row.
tamsor::RowScope SelectionCommands::RowScopeNow() const {
  if (!selectedRowsOnly())
    return {};
  return tamsor::RowScope::Only(SelectedRanges());
}

bool SelectionCommands::RefuseWithoutSelection() {
  if (!selectedRowsOnly() || view_.selectionModel()->hasSelection())
    return false;
  statusLine_.SetStatusText("Selected rows only - no row is selected", false);
  return true;
}

tamsor::RowRanges SelectionCommands::SelectedRanges() const {
  tamsor::RowRanges ranges;
  const QItemSelection selection = view_.selectionModel()->selection();
  ranges.reserve(static_cast<std::size_t>(selection.size()));
  for (const QItemSelectionRange& range : selection) {
    if (range.isValid()) {
      // Rows 3 to 5 in Qt's terms, top 3 and bottom 5, become {3, 6}.
      ranges.push_back(
          {static_cast<std::size_t>(range.top()), static_cast<std::size_t>(range.bottom()) + 1});
    }
  }
  return tamsor::JoinedRanges(std::move(ranges));
}

// The ranges must be in ascending order, because the loop stops at the first one that begins past
// the last row.
void SelectionCommands::SelectRows(const tamsor::RowRanges& rows) {
  QAbstractItemModel* model = view_.model();
  QItemSelectionModel* selectionModel = view_.selectionModel();
  const auto shown = static_cast<std::size_t>(model->rowCount());
  const int lastColumn = model->columnCount() - 1;
  QItemSelection selection;
  selection.reserve(static_cast<qsizetype>(rows.size()));
  for (const tamsor::RowRange& range : rows) {
    if (range.begin >= shown)
      break;
    // The end is cut to the rows there are: with 10 rows, {8, 15} selects rows 8 and 9. Running
    // from column 0 to the last column makes whole rows selected.
    selection.append(QItemSelectionRange(
        model->index(static_cast<int>(range.begin), 0),
        model->index(static_cast<int>(std::min(range.end, shown)) - 1, lastColumn)));
  }
  // Cleared first: Qt compares the old selection with the new one range against range,
  // which for two selections of many ranges each would take far longer than selecting.
  selectionModel->clearSelection();
  if (!selection.isEmpty())
    selectionModel->select(selection, QItemSelectionModel::Select);
}

std::string SelectionCommands::SelectByPattern(const tamsor::TitleQuery& query, bool add) {
  tamsor::TitleMatch match =
      RunInEngine([this, &query] { return tamsor::MatchTitles(workspace_.fileList, query); });
  // Returned before the selection is touched, so a pattern that does not compile leaves it as it
  // was.
  if (!match.error.empty())
    return match.error;
  const tamsor::RowRanges rows =
      add ? tamsor::UnitedRanges(SelectedRanges(), match.rows) : std::move(match.rows);
  SelectRows(rows);
  TellSelected("Select by pattern", rows);
  return {};
}

// Works over all rows of the model, whatever the tick says: of 5 rows with 1 and 2 selected, it
// leaves 0, 3 and 4 selected.
void SelectionCommands::InvertSelection() {
  const tamsor::RowRanges rows =
      tamsor::InvertedRanges(SelectedRanges(), static_cast<std::size_t>(view_.model()->rowCount()));
  SelectRows(rows);
  TellSelected("Invert selection", rows);
}

void SelectionCommands::TellSelected(const char* what, const tamsor::RowRanges& rows) {
  const std::size_t count = RowsIn(rows);
  statusLine_.SetStatusText(std::string(what) + " - " + std::to_string(count) +
                                (count == 1 ? " row selected" : " rows selected"),
                            false);
}

// The result of exec is not needed, since the dialog's callback has already selected the rows by
// the time it closes.
void SelectionCommands::OpenSelectByPattern() {
  patternDialog_->exec();
}

void SelectionCommands::RetranslateUi() {
  selectedRowsOnlyAction->setText(tr("선택한 항목만(&L)"));
  selectByPatternAction->setText(tr("패턴으로 선택(&P)..."));
  invertSelectionAction->setText(tr("선택 반전(&I)"));
  ShowMode();
}

void SelectionCommands::ShowMode() {
  // Without a text while off, so that nothing reads an empty panel aloud.
  const bool only = selectedRowsOnly();
  selectedRowsOnlyLabel->setText(only ? tr("선택한 항목만") : QString());
  selectedRowsOnlyLabel->setVisible(only);
}

// A plain QObject has no changeEvent as widgets do, so the language change is caught here.
bool SelectionCommands::event(QEvent* event) {
  // The window passes a change of language on to its children.
  if (event->type() == QEvent::LanguageChange)
    RetranslateUi();
  return QObject::event(event);
}

}  // namespace tamsor::ui
