// The Apply history in the window: Ctrl+Z takes back one Apply after another, also after
// a restart; Ctrl+Shift+Z applies again the one just taken back; "적용 기록..." lists
// them and takes back the one chosen.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <cstdio>

#include "commit/journal_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/window_fixture.h"
#include "ui/apply_history_dialog.h"

namespace tamsor::test {
namespace {

using ui::ApplyHistoryDialog;

class ApplyHistoryWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    workspace().journalFolder = journals.path();
  }

  // Lists `from` (made when missing) with the new name `to` and applies it, answering Yes.
  void ApplyOne(const std::string& from, const std::string& to) {
    if (!Exists(dir / from))
      dir.WriteFile(from);
    answerYes = true;
    form().ConfirmClearList();
    AddFiles({dir / from});
    workspace().fileList[0].SetNewName(to);
    form().RowsEdited();
    form().ConfirmApply();
    WaitIdle();
    ASSERT_TRUE(Exists(dir / to));
  }

  // The look through the journals that the window makes at start and after each Undo.
  void WaitForTheLook() {
    ASSERT_TRUE(PumpUntil([this] { return !form().loadingLastApply(); }));
  }

  void Restart() {
    CloseWindows();
    OpenWindows();
    workspace().journalFolder = journals.path();
    form().LoadLastApply();
    WaitForTheLook();
  }

  TempDir dir;
  TempDir journals;
};

TEST_F(ApplyHistoryWindowTest, CtrlZTakesBackTwoAppliesInTurnAfterARestartAndCtrlShiftZRedoes) {
  ApplyOne("a", "a1");
  ApplyOne("b", "b1");
  Restart();
  EXPECT_EQ(form().undoApplyAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(form().redoApplyAction->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));

  answerYes = true;
  questions.clear();
  form().undoApplyAction->trigger();
  WaitIdle();
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].startsWith(QStringLiteral("마지막 적용을 되돌리시겠습니까?\n(")));
  EXPECT_TRUE(questions[0].endsWith(QStringLiteral(", 1개 항목)"))) << questions[0].toStdString();
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a1", "b"}));

  WaitForTheLook();
  form().undoApplyAction->trigger();
  WaitIdle();
  ASSERT_EQ(questions.size(), 2);
  EXPECT_TRUE(questions[1].startsWith(QStringLiteral("마지막 적용을 되돌리시겠습니까?\n(")));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("Result - Success : 1, Fail : 0, Skip : 0"));

  WaitForTheLook();
  form().undoApplyAction->trigger();  // nothing left: said, not asked
  WaitIdle();
  EXPECT_EQ(questions.size(), 2);
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("Nothing to undo"));

  // Redo applies again the Apply taken back last (a's), after its question; Ctrl+Z
  // takes that back again.
  form().redoApplyAction->trigger();
  WaitIdle();
  ASSERT_EQ(questions.size(), 3);
  EXPECT_TRUE(questions[2].startsWith(QStringLiteral("되돌린 적용을 다시 적용하시겠습니까?\n(")));
  EXPECT_TRUE(questions[2].endsWith(QStringLiteral(", 1개 항목)"))) << questions[2].toStdString();
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a1", "b"}));
  form().undoApplyAction->trigger();
  WaitIdle();
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b"}));

  // Answered No, nothing moves; a new Apply leaves nothing to redo.
  answerYes = false;
  form().redoApplyAction->trigger();
  WaitIdle();
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b"}));
  ApplyOne("c", "c1");
  const auto asked = questions.size();
  form().redoApplyAction->trigger();
  WaitIdle();
  EXPECT_EQ(questions.size(), asked);
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("Nothing to redo"));
}

TEST_F(ApplyHistoryWindowTest, TheHistoryListsTheAppliesAndTakesBackTheOneChosen) {
  ApplyOne("a", "a1");
  ApplyOne("b", "b1");
  ApplyOne("c", "c1");
  form().undoApplyAction->trigger();  // c's, the newest
  WaitIdle();
  // A damaged journal, the oldest, is listed with its problem and cannot be chosen.
  {
    std::FILE* damaged =
        std::fopen((journals / "apply-20200102T030405.000000000-1.journal").c_str(), "w");
    ASSERT_NE(damaged, nullptr);
    std::fputs("tamsor-renamer journal 2\nnonsense\n", damaged);
    std::fclose(damaged);
  }

  ApplyHistoryDialog& dialog = form().applyHistoryDialog();
  questions.clear();
  const ModalOutcome chosen = ActInModal<ApplyHistoryDialog>(
      dialog, [this] { form().applyHistoryAction->trigger(); }, {[](ApplyHistoryDialog& shown) {
        ASSERT_TRUE(PumpUntil([&shown] { return !shown.reading(); }));
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("적용 기록"));
        QTableWidget& table = *shown.table;
        ASSERT_EQ(table.rowCount(), 4);
        const auto cell = [&table](int row, int column) { return table.item(row, column)->text(); };
        for (int row = 0; row < 3; ++row) {
          EXPECT_EQ(cell(row, ApplyHistoryDialog::kItems), QStringLiteral("1")) << row;
          EXPECT_TRUE(cell(row, ApplyHistoryDialog::kFolders)
                          .startsWith(QString::fromStdString(shown.entries()[0].folders.at(0))));
          EXPECT_FALSE(cell(row, ApplyHistoryDialog::kWhen).isEmpty());
        }
        EXPECT_EQ(cell(0, ApplyHistoryDialog::kTakenBack), QStringLiteral("예"));
        EXPECT_EQ(cell(1, ApplyHistoryDialog::kTakenBack), QStringLiteral("아니요"));
        EXPECT_EQ(cell(3, ApplyHistoryDialog::kTakenBack), QStringLiteral("손상됨"));
        EXPECT_TRUE(
            cell(3, ApplyHistoryDialog::kFolders).endsWith(QStringLiteral("is damaged at line 2")));
        // The newest that can be taken back is chosen at first.
        EXPECT_EQ(shown.selectedEntry(), &shown.entries()[1]);
        EXPECT_TRUE(shown.takeBackButton->isEnabled());
        for (const int unavailable : {0, 3}) {
          table.selectRow(unavailable);
          EXPECT_FALSE(shown.takeBackButton->isEnabled()) << unavailable;
        }
        table.selectRow(2);  // a's, the oldest Apply
        ASSERT_TRUE(shown.takeBackButton->isEnabled());
        shown.takeBackButton->click();
      }});
  EXPECT_EQ(chosen.result(), QDialog::Accepted);
  WaitIdle();
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].startsWith(QStringLiteral("선택한 적용을 되돌리시겠습니까?\n(")));
  EXPECT_TRUE(questions[0].endsWith(QStringLiteral(", 1개 항목)")));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b1", "c"}));

  // Listed again: a's is taken back now; closing chooses nothing.
  const ModalOutcome closed = ActInModal<ApplyHistoryDialog>(
      dialog, [this] { form().applyHistoryAction->trigger(); }, {[](ApplyHistoryDialog& shown) {
        ASSERT_TRUE(PumpUntil([&shown] { return !shown.reading(); }));
        ASSERT_EQ(shown.table->rowCount(), 4);
        EXPECT_EQ(shown.table->item(1, ApplyHistoryDialog::kTakenBack)->text(),
                  QStringLiteral("아니요"));
        EXPECT_EQ(shown.table->item(2, ApplyHistoryDialog::kTakenBack)->text(),
                  QStringLiteral("예"));
        shown.closeButton->click();
      }});
  EXPECT_EQ(closed.result(), QDialog::Rejected);
  EXPECT_EQ(questions.size(), 1);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "b1", "c"}));
}

// The dialog and its menu entries in English, and back in Korean.
TEST_F(ApplyHistoryWindowTest, TheHistoryAndRedoReadInEnglish) {
  ApplyHistoryDialog& dialog = form().applyHistoryDialog();
  const auto texts = [&dialog, this] {
    QStringList shown = {form().redoApplyAction->text(), form().applyHistoryAction->text(),
                         dialog.windowTitle(), dialog.takeBackButton->text(),
                         dialog.closeButton->text()};
    for (int column = 0; column < ApplyHistoryDialog::kColumnCount; ++column)
      shown << dialog.table->horizontalHeaderItem(column)->text();
    dialog.ShowEntries({});
    shown << dialog.stateLabel->text();
    return shown;
  };
  const QStringList korean = texts();
  EXPECT_EQ(korean,
            (QStringList{"다시 적용", "적용 기록...", "적용 기록", "되돌리기", "닫기", "시각",
                         "항목 수", "폴더", "되돌림", "남아 있는 적용 기록이 없습니다."}));
  form().englishAction->trigger();
  EXPECT_EQ(texts(), (QStringList{"&Redo", "Apply &History...", "Apply History", "Undo", "Close",
                                  "When", "Items", "Folders", "Undone", "No applies are kept."}));
  form().koreanAction->trigger();
  EXPECT_EQ(texts(), korean);
}

}  // namespace
}  // namespace tamsor::test
