// The Edit menu's selection commands: "선택한 항목만", "패턴으로 선택..." and "선택 반전",
// driven through the window as a user would, and the files on disk afterwards.
#include "ui/selection_commands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/temp_dir.h"
#include "tests/ui/window_fixture.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/select_pattern_dialog.h"
#include "ui/settings.h"

namespace tamsor::test {
namespace {

// Works the selection commands through the window that WindowFixture opens, and reads the outcome
// from the workspace's rows, the list's selection and the status bar. A test fills the list, sets
// a selection, triggers a command, calls WaitIdle where the command runs an operation, then
// compares whole columns. The helpers ask form() anew on each call, so they still reach the right
// window after CloseWindows and OpenWindows have made another.
class SelectionCommandsTest : public WindowFixture {
 protected:
  ui::SelectionCommands& selection() { return *form().selection; }
  ui::SelectPatternDialog& dialog() { return *selection().patternDialog(); }

  // In list order, so index i is row i. Comparing the whole vector also catches a row that should
  // have been left alone.
  std::vector<std::string> NewNames() {
    std::vector<std::string> names;
    for (const FileList::ConstRow row : workspace().fileList)
      names.emplace_back(row.newName());
    return names;
  }
  // Same order as NewNames, so the two can be read side by side; a row that no operation has
  // touched gives an empty string.
  std::vector<std::string> Statuses() {
    std::vector<std::string> statuses;
    for (const FileList::ConstRow row : workspace().fileList)
      statuses.emplace_back(row.statusText());
    return statuses;
  }
  QString Status() { return form().statusLabel->text(); }
  // The selected rows, one by one, ascending.
  std::vector<int> SelectedRows() {
    // Plain ints let the expected rows be written as short brace lists.
    std::vector<int> rows;
    for (const std::size_t row : form().fileList->SelectedRows())
      rows.push_back(static_cast<int>(row));
    return rows;
  }
  // Turns each row into a half-open range of one: {1, 3} becomes [1, 2) and [3, 4). Rows must not
  // be negative, since the cast to size_t would wrap. The pattern cases below rely on this
  // replacing the earlier selection, not adding to it.
  void Select(std::initializer_list<int> rows) {
    RowRanges ranges;
    for (const int row : rows)
      ranges.push_back({static_cast<std::size_t>(row), static_cast<std::size_t>(row) + 1});
    selection().SelectRows(ranges);
  }
  // A shortcut sent with QTest fires only while its window is the active one, and activation may
  // come some time after the request, hence the wait.
  void Activate() {
    form().activateWindow();
    ASSERT_TRUE(PumpUntil([this] { return QApplication::activeWindow() == &form(); },
                          std::chrono::seconds(5)));
  }
};

TEST_F(SelectionCommandsTest, TheEditMenuHoldsThemAndTheTickIsRemembered) {
  const QList<QAction*> entries = form().editMenu->actions();
  for (QAction* action : {selection().selectedRowsOnlyAction, selection().selectByPatternAction,
                          selection().invertSelectionAction}) {
    EXPECT_TRUE(entries.contains(action)) << action->objectName().toStdString();
  }
  EXPECT_EQ(selection().selectedRowsOnlyAction->text(), QStringLiteral("선택한 항목만(&L)"));
  EXPECT_EQ(selection().selectByPatternAction->text(), QStringLiteral("패턴으로 선택(&P)..."));
  EXPECT_EQ(selection().invertSelectionAction->text(), QStringLiteral("선택 반전(&I)"));
  EXPECT_EQ(selection().selectByPatternAction->shortcut(),
            QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  EXPECT_EQ(selection().invertSelectionAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
  // Every shortcut of the window once.
  QList<QKeySequence> shortcuts;
  // Qt treats a shortcut shared by two actions of one window as ambiguous and triggers neither, so
  // a duplicate would silently disable both.
  for (const QAction* action : form().actions()) {
    if (!action->shortcut().isEmpty()) {
      EXPECT_FALSE(shortcuts.contains(action->shortcut()))
          << action->shortcut().toString().toStdString();
      shortcuts.append(action->shortcut());
    }
  }

  // Off at first start, and nothing in the status bar says otherwise.
  EXPECT_TRUE(selection().selectedRowsOnlyAction->isCheckable());
  EXPECT_FALSE(selection().selectedRowsOnlyAction->isChecked());
  EXPECT_FALSE(selection().selectedRowsOnlyLabel->isVisible());
  EXPECT_EQ(selection().selectedRowsOnlyLabel->text(), QString());
  EXPECT_TRUE(workspace().rowScope->RowScopeNow().everyRow());

  // trigger() toggles a checkable action as a click would; the label and the row scope have to
  // follow at once.
  selection().selectedRowsOnlyAction->trigger();
  EXPECT_TRUE(selection().selectedRowsOnlyLabel->isVisible());
  EXPECT_EQ(selection().selectedRowsOnlyLabel->text(), QStringLiteral("선택한 항목만"));
  EXPECT_FALSE(workspace().rowScope->RowScopeNow().everyRow());

  CloseWindows();
  // Read while no window is open, so a failure to save is told apart from a failure to load.
  EXPECT_TRUE(ui::SavedSelectedRowsOnly());
  OpenWindows();
  EXPECT_TRUE(selection().selectedRowsOnlyAction->isChecked());
  EXPECT_TRUE(selection().selectedRowsOnlyLabel->isVisible());
  selection().selectedRowsOnlyAction->trigger();
  EXPECT_FALSE(selection().selectedRowsOnlyLabel->isVisible());
  // The windows are still open here: the toggle itself has to write the setting, without waiting
  // for a close.
  EXPECT_FALSE(ui::SavedSelectedRowsOnly());
}

TEST_F(SelectionCommandsTest, TheDialogAndTheStatusBarSpeakEnglishToo) {
  selection().selectedRowsOnlyAction->setChecked(true);
  ui::SelectPatternDialog& d = dialog();
  // Shown by hand with no failed pattern behind it, so the translated text is the bare prefix with
  // no reason after it.
  d.errorLabel->show();
  form().englishAction->trigger();
  EXPECT_EQ(selection().selectedRowsOnlyLabel->text(), QStringLiteral("Selected rows only"));
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Select by Pattern"));
  EXPECT_EQ(d.patternLabel->text(), QStringLiteral("Pattern:"));
  EXPECT_EQ(d.usePatternCheck->text(), QStringLiteral("Use regular expression"));
  EXPECT_EQ(d.matchCaseCheck->text(), QStringLiteral("Match case"));
  EXPECT_EQ(d.addCheck->text(), QStringLiteral("Add to selection"));
  EXPECT_EQ(d.invertCheck->text(), QStringLiteral("Invert"));
  EXPECT_EQ(d.errorLabel->text(), QStringLiteral("Invalid pattern: "));
  EXPECT_EQ(d.okButton->text(), QStringLiteral("OK"));
  EXPECT_EQ(d.cancelButton->text(), QStringLiteral("Cancel"));
  // Switching back shows that the texts follow the language both ways while the dialog exists.
  form().koreanAction->trigger();
  EXPECT_EQ(selection().selectedRowsOnlyLabel->text(), QStringLiteral("선택한 항목만"));
  EXPECT_EQ(d.addCheck->text(), QStringLiteral("선택에 더하기"));
}

TEST_F(SelectionCommandsTest, PreviewsAndApplyWorkOnTheSelectedRowsOnlyWhileTicked) {
  TempDir dir;
  // Real files, because Apply renames them on disk; the tests that stop at previews or selections
  // can use paths that are merely listed.
  AddFiles({dir.WriteFile("a"), dir.WriteFile("b"), dir.WriteFile("c"), dir.WriteFile("d")});
  answerYes = true;
  Select({1, 3});

  // Unticked, the selection changes nothing: every row is numbered.
  form().ConfirmNumbering();
  WaitIdle();
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"1_a", "2_b", "3_c", "4_d"}));
  // Takes the numbers off again. Numbering builds on the new name already shown, so without this
  // the next round would give "1_2_b" instead of "1_b".
  form().ConfirmCancelPreview();
  WaitIdle();

  selection().selectedRowsOnlyAction->setChecked(true);
  form().ConfirmNumbering();
  WaitIdle();
  // The counter advances on selected rows alone: rows 1 and 3 get 1 and 2, not the 2 and 4 they
  // had when the whole list was numbered.
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a", "1_b", "c", "2_d"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"", "Ready", "", "Ready"}));

  // The selection of the moment counts: Apply renames the one row now selected, and the
  // other keeps what it shows.
  Select({1});
  // Numbering asked its own questions; they are dropped so that the count below is Apply's.
  questions.clear();
  form().ConfirmApply();
  WaitIdle();
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].contains(QStringLiteral("선택한 1개 항목에만 적용합니다.")))
      << questions[0].toStdString();
  // Row 3 has a pending "2_d" but was not selected when Apply ran, so its file is still "d" and
  // its status stays Ready.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"1_b", "a", "c", "d"}));
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a", "1_b", "c", "2_d"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"", "Success", "", "Ready"}));
  EXPECT_EQ(Status(), QStringLiteral("Result - Success : 1, Fail : 0, Skip : 0"));
}

TEST_F(SelectionCommandsTest, WithNothingSelectedACommandSaysSoAndChangesNothing) {
  AddFiles({"/srv/sel/a.txt", "/srv/sel/b.txt"});
  // A question asked by mistake would be agreed to, and the changed names would then show it.
  answerYes = true;
  selection().selectedRowsOnlyAction->setChecked(true);
  // With the tick on, an empty selection means no rows; it must not fall back to the whole list.
  form().fileList->clearSelection();
  form().ConfirmNumbering();
  form().ConfirmDeleteNames();
  form().ConfirmApply();
  form().OpenChangeCase();  // no dialog either
  WaitIdle();
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_EQ(Status(), QStringLiteral("Selected rows only - no row is selected"));
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a.txt", "b.txt"}));

  // Cancel is for the whole list: it asks, and takes back every row.
  workspace().fileList[0].SetNewName("x");
  // The new name was set on the row directly, as the commands above make none while nothing is
  // selected. The tick is still on here, yet Cancel must reach row 0.
  form().ConfirmCancelPreview();
  WaitIdle();
  EXPECT_EQ(questions.size(), 1);
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(SelectionCommandsTest, SelectByPatternFindsTitlesByWildcardsOrPattern) {
  AddFiles({"/srv/sel/IMG_1.jpg", "/srv/sel/notes.txt", "/srv/sel/img_2.JPG", "/srv/sel/c.png",
            "/srv/sel/d.gif"});
  // "before" is the selection each case starts from. Inverting applies to the matches, and adding
  // comes after it: "*.png" matches row 3, inverted it gives 0, 1, 2 and 4, and adding that to row
  // 0 leaves the same four. Without adding, the earlier selection is dropped, so inverted "*.jpg"
  // loses row 0.
  const struct {
    const char* text;
    bool pattern, matchCase, invert, add;
    std::initializer_list<int> before;
    std::vector<int> selected;
  } cases[] = {
      {"*.jpg", false, false, false, false, {4}, {0, 2}},
      {"*.JPG;*.png", false, false, false, false, {}, {0, 2, 3}},
      {"*.jpg", false, false, true, false, {0}, {1, 3, 4}},
      {"*.png", false, false, false, true, {1}, {1, 3}},
      {"*.png", false, false, true, true, {0}, {0, 1, 2, 4}},
      {"^img_[0-9]", true, false, false, false, {}, {0, 2}},
      {"^img_[0-9]", true, true, false, false, {}, {2}},
      {"*.bmp", false, false, false, false, {1, 2}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.pattern ? " pattern" : "") +
                 (c.invert ? " inverted" : "") + (c.add ? " added" : ""));
    // Set anew for each case, so no case depends on the one before it.
    Select(c.before);
    const std::string error =
        selection().SelectByPattern({c.text, c.pattern, c.matchCase, c.invert}, c.add);
    // An empty string means the pattern was valid, even if nothing matched: "*.bmp" gives no error
    // and clears rows 1 and 2.
    EXPECT_EQ(error, "");
    EXPECT_EQ(SelectedRows(), c.selected);
    // The count is of the resulting selection, not of the matches: "*.png" added to row 1 matches
    // one title but reports "2 rows". One row takes the singular, none takes the plural.
    EXPECT_EQ(Status(), QStringLiteral("Select by pattern - %1 %2 selected")
                            .arg(c.selected.size())
                            .arg(QString::fromLatin1(c.selected.size() == 1 ? "row" : "rows")));
  }
}

TEST_F(SelectionCommandsTest, TheDialogSelectsFromTheKeyboard) {
  AddFiles({"/srv/sel/a.jpg", "/srv/sel/b.txt", "/srv/sel/c.png", "/srv/sel/d.txt"});
  Activate();
  // The key press opens the modal dialog and does not return until it closes, so the checks inside
  // it are handed to ActInModal as a step to run meanwhile.
  const ModalOutcome shown = ActInModal(
      dialog(),
      [this] { QTest::keyClick(&form(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
      {[](ui::SelectPatternDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("패턴으로 선택"));
        // The buddy is what the label's mnemonic moves the focus to.
        EXPECT_EQ(d.patternLabel->buddy(), d.patternEdit);
        EXPECT_EQ(d.usePatternCheck->text(), QStringLiteral("정규식 사용"));
        EXPECT_EQ(d.addCheck->text(), QStringLiteral("선택에 더하기"));
        EXPECT_EQ(d.invertCheck->text(), QStringLiteral("반대로"));
        EXPECT_FALSE(d.matchCaseCheck->isEnabled());  // wildcards take either case
        EXPECT_FALSE(d.okButton->isEnabled());        // nothing to look for yet
        QTest::keyClicks(d.patternEdit, "*.jpg;*.png");
        EXPECT_TRUE(d.okButton->isEnabled());
        // Return in the edit has to work as OK, so the mouse is not needed.
        QTest::keyClick(d.patternEdit, Qt::Key_Return);
      }});
  EXPECT_EQ(shown.result(), QDialog::Accepted);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 2}));

  // "선택 반전": Ctrl+I.
  Activate();
  // The dialog had taken the activation, so the window was made active again before this shortcut.
  QTest::keyClick(&form(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 3}));
  EXPECT_EQ(Status(), QStringLiteral("Invert selection - 2 rows selected"));
  form().fileList->clearSelection();
  selection().invertSelectionAction->trigger();
  // The two ends of inverting: nothing becomes the whole list, and the whole list becomes nothing.
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2, 3}));
  selection().invertSelectionAction->trigger();
  EXPECT_EQ(SelectedRows(), std::vector<int>{});
}

TEST_F(SelectionCommandsTest, AnInvalidPatternSaysWhyAndChangesNothing) {
  AddFiles({"/srv/sel/a(b", "/srv/sel/b.txt"});
  Select({1});
  const ModalOutcome shown = ActInModal(
      dialog(), [this] { selection().OpenSelectByPattern(); }, {[this](ui::SelectPatternDialog& d) {
        d.usePatternCheck->setChecked(true);
        EXPECT_TRUE(d.matchCaseCheck->isEnabled());
        d.patternEdit->setText(QStringLiteral("a(b"));
        d.okButton->click();
        EXPECT_TRUE(d.isVisible());  // still open
        EXPECT_FALSE(d.errorLabel->isHidden());
        // The pattern is three characters long, so offset 3 is its end, where the parenthesis was
        // still missing.
        EXPECT_EQ(d.errorLabel->text(), QStringLiteral("잘못된 패턴입니다: missing "
                                                       "closing parenthesis at offset 3"));
        // The refused pattern leaves row 1 selected, although the command was not asked to add.
        EXPECT_EQ(SelectedRows(), std::vector<int>{1});
        // A new text takes the reason away.
        d.patternEdit->setText(QStringLiteral("a\\(b"));
        EXPECT_TRUE(d.errorLabel->isHidden());
        // The escaped parenthesis is a plain character, so the pattern now finds the title "a(b"
        // in row 0.
        d.okButton->click();
      }});
  EXPECT_EQ(shown.result(), QDialog::Accepted);
  EXPECT_EQ(SelectedRows(), std::vector<int>{0});
}

TEST_F(SelectionCommandsTest, TheSelectedRowsAreTakenWhereTheyAreAfterASort) {
  AddFiles({"/srv/sel/c.jpg", "/srv/sel/b.txt", "/srv/sel/a.jpg"});
  answerYes = true;
  selection().selectedRowsOnlyAction->setChecked(true);
  ASSERT_EQ(selection().SelectByPattern({"*.jpg"}, false), "");
  form().fileList->SortByColumn(ui::FileListModel::kTitle);  // a.jpg, b.txt, c.jpg
  // The selected rows are 0 and 2 both before and after the sort, so this title is what proves
  // that the rows really moved.
  ASSERT_EQ(workspace().fileList[0].title(), "a.jpg");
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 2}));
  form().ConfirmNumbering();
  WaitIdle();
  // The numbers follow the sorted order: a.jpg, added last, gets 1, and b.txt between the two uses
  // up no number.
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"1_a.jpg", "b.txt", "2_c.jpg"}));
}

TEST_F(SelectionCommandsTest, ManyRowsAreSelectedInOneGo) {
  std::vector<std::string> paths;
  // Alternating suffixes leave no two matching rows next to each other, so the selection cannot be
  // merged into longer ranges.
  for (int i = 0; i < 20000; ++i)
    paths.push_back("/srv/many/" + std::to_string(i) + (i % 2 == 0 ? ".jpg" : ".txt"));
  AddFiles(paths);
  QSignalSpy changed(form().fileList->selectionModel(), &QItemSelectionModel::selectionChanged);
  ASSERT_EQ(selection().SelectByPattern({"*.jpg"}, false), "");
  EXPECT_LE(changed.count(), 2);  // the clearing and the selecting, not a signal a row
  // A QItemSelection counts ranges, not rows; with the even rows selected, each of the 10000 is a
  // range of its own.
  EXPECT_EQ(form().fileList->selectionModel()->selection().size(), 10000);
  EXPECT_EQ(form().fileList->SelectedRows().size(), 10000u);
  selection().InvertSelection();
  // The odd rows are selected now, starting at 1, and the count stays the same because half of
  // 20000 is on either side.
  EXPECT_EQ(form().fileList->SelectedRows().front(), 1u);
  EXPECT_EQ(form().fileList->SelectedRows().size(), 10000u);
  selection().selectedRowsOnlyAction->setChecked(true);
  EXPECT_EQ(workspace().rowScope->RowScopeNow().CountIn(20000), 10000u);
}

}  // namespace
}  // namespace tamsor::test
