// What the window tells about Apply: the rows it would fail, marked before anything is
// renamed; the reason of every failure; and Undo, in the same run and after a restart.
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commit/journal.h"
#include "commit/journal_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/window_fixture.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"

namespace tamsor::test {
namespace {

using ui::FileListModel;

class ApplyFeedbackTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    workspace().journalFolder = journals.path();
  }

  // Drops the files and gives them new names as a manual renaming does.
  void Preview(const std::vector<std::string>& names, const std::vector<std::string>& newNames) {
    std::vector<std::string> paths;
    for (const std::string& name : names)
      paths.push_back(dir.WriteFile(name));
    AddFiles(paths);
    for (std::size_t i = 0; i < newNames.size(); ++i) {
      workspace().fileList[i].SetNewName(newNames[i]);
      workspace().fileList[i].SetStatus(tamsor::RowStatus::kReady);
    }
    form().RowsEdited();
  }

  QVariant StatusCell(int row, int role) {
    const QAbstractItemModel& model = form().model();
    return model.data(model.index(row, FileListModel::kStatus), role);
  }

  // The status cell's description as a screen reader reads it.
  QString AccessibleDescription(int row) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form().fileList);
    if (list == nullptr || list->tableInterface() == nullptr)
      return {};
    QAccessibleInterface* cell = list->tableInterface()->cellAt(row, FileListModel::kStatus);
    return cell == nullptr ? QString() : cell->text(QAccessible::Description);
  }

  QString StatusBarText() { return form().statusLabel->text(); }

  // As at start: the journals are read on a thread of their own, and what they hold
  // arrives through the event loop.
  void LoadLastApply() {
    form().LoadLastApply();
    ASSERT_TRUE(PumpUntil([this] { return !form().loadingLastApply(); }));
  }

  TempDir dir;
  TempDir journals;
};

TEST_F(ApplyFeedbackTest, ClashesAreMarkedBeforeApplyAndTheQuestionCountsThem) {
  dir.WriteFile("taken.txt");
  Preview({"a.txt", "b.txt"}, {"taken.txt", "free.txt"});

  EXPECT_FALSE(StatusCell(0, Qt::DecorationRole).value<QIcon>().isNull());
  const QString reason = StatusCell(0, Qt::ToolTipRole).toString();
  EXPECT_TRUE(reason.startsWith(QStringLiteral("같은 이름의 항목이 이미 있습니다: ")))
      << reason.toStdString();
  EXPECT_TRUE(reason.endsWith(QString::fromStdString(dir / "taken.txt"))) << reason.toStdString();
  EXPECT_EQ(AccessibleDescription(0), reason);
  EXPECT_EQ(CellText(0, FileListModel::kStatus), QStringLiteral("Ready"));  // status as set
  EXPECT_TRUE(StatusCell(1, Qt::DecorationRole).isNull());
  EXPECT_TRUE(StatusCell(1, Qt::ToolTipRole).isNull());

  answerYes = true;
  form().ConfirmApply();
  WaitIdle();
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(questions[0], QStringLiteral("변경된 내용을 적용하시겠습니까?\n"
                                         "1개 항목은 변경되지 않습니다:\n"
                                         "a.txt → taken.txt: 이미 있는 이름"));
  EXPECT_EQ(CellText(0, FileListModel::kStatus), QStringLiteral("Fail"));
  EXPECT_EQ(CellText(1, FileListModel::kStatus), QStringLiteral("Success"));
  // A failed row keeps its reason, without the sign: its colour says it failed.
  EXPECT_EQ(AccessibleDescription(0), reason);
  EXPECT_TRUE(StatusCell(0, Qt::DecorationRole).isNull());
  EXPECT_EQ(ReadFile(dir / "taken.txt"), "taken.txt");
}

// The reason of the row the keyboard or the mouse is on is in the status bar, not only
// in a tooltip; F8 and Shift+F8 go to the next and previous row that has one, marked
// before Apply or failed by it, round the list.
TEST_F(ApplyFeedbackTest, TheCurrentRowsReasonIsInTheStatusBarAndF8GoesFromOneToTheNext) {
  dir.WriteFile("taken.txt");
  Preview({"a.txt", "b.txt", "c.txt", "d.txt"}, {"taken.txt", "free.txt", "free.txt"});
  const QString taken = QStringLiteral("같은 이름의 항목이 이미 있습니다: ") +
                        QString::fromStdString(dir / "taken.txt");
  const QString twice =
      QStringLiteral("앞의 줄이 같은 새 이름을 씁니다: ") + QString::fromStdString(dir / "b.txt");

  QApplication::setActiveWindow(&form());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
  ui::FileListView* list = form().fileList;
  list->setFocus();
  ASSERT_TRUE(PumpUntil([list] { return list->hasFocus(); }));
  // A list that takes the focus may make its first row current (when depends on how
  // soon the window is active): the walk starts from no current row, which shows the
  // last status text.
  list->setCurrentIndex(QModelIndex());
  ASSERT_EQ(StatusBarText(), QStringLiteral("Add complete"));
  // Keys go where the keyboard focus is, as a person's do.
  const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  };
  const auto current = [list] { return list->currentIndex().row(); };
  const auto selected = [list] { return list->SelectedRows(); };

  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int row;
    QString status;
  } walk[] = {
      {Qt::Key_F8, Qt::NoModifier, 0, taken},
      {Qt::Key_F8, Qt::NoModifier, 2, twice},
      {Qt::Key_F8, Qt::NoModifier, 0, taken},  // round the end
      {Qt::Key_F8, Qt::ShiftModifier, 2, twice},
      {Qt::Key_Up, Qt::NoModifier, 1, QStringLiteral("Add complete")},  // no reason: the status
      {Qt::Key_Down, Qt::NoModifier, 2, twice},
      {Qt::Key_Down, Qt::NoModifier, 3, QStringLiteral("Add complete")},
  };
  for (const auto& step : walk) {
    SCOPED_TRACE(testing::Message()
                 << QKeySequence(step.key | step.modifiers).toString().toStdString() << " to row "
                 << step.row);
    press(step.key, step.modifiers);
    EXPECT_EQ(current(), step.row);
    EXPECT_EQ(selected(), std::vector<std::size_t>{static_cast<std::size_t>(step.row)});
    EXPECT_EQ(StatusBarText(), step.status);
  }
  // The mouse makes a row current as well.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualRect(form().model().index(0, FileListModel::kPath)).center());
  EXPECT_EQ(current(), 0);
  EXPECT_EQ(StatusBarText(), taken);

  // After Apply the result stands until the keyboard moves on; the failed rows tell why
  // they failed.
  answerYes = true;
  form().ConfirmApply();
  WaitIdle();
  ASSERT_EQ(CellText(0, FileListModel::kStatus), QStringLiteral("Fail"));
  ASSERT_EQ(CellText(2, FileListModel::kStatus), QStringLiteral("Fail"));
  const QString result = QStringLiteral("Result - Success : 1, Fail : 2, Skip : 1");
  EXPECT_EQ(StatusBarText(), result);
  press(Qt::Key_F8);
  EXPECT_EQ(current(), 2);
  EXPECT_EQ(StatusBarText(), twice);
  press(Qt::Key_F8);
  EXPECT_EQ(current(), 0);
  EXPECT_EQ(StatusBarText(), taken);
  press(Qt::Key_Down);
  EXPECT_EQ(StatusBarText(), result);

  // Where no row has a reason, the keys say so and leave the list as it is.
  form().ConfirmClearList();
  AddFiles({dir.WriteFile("e.txt")});
  list->setCurrentIndex(form().model().index(0, 0));
  press(Qt::Key_F8);
  EXPECT_EQ(current(), 0);
  EXPECT_EQ(StatusBarText(), QStringLiteral("No row is marked or failed"));
  EXPECT_EQ(form().nextProblemAction->shortcut(), QKeySequence(Qt::Key_F8));
  EXPECT_EQ(form().previousProblemAction->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
  EXPECT_TRUE(form().editMenu->actions().contains(form().nextProblemAction));
  EXPECT_TRUE(form().editMenu->actions().contains(form().previousProblemAction));
}

// The Apply question names the first five rows it would not rename, each with its
// reason in a few words (an existing name is not two rows wanting one), and counts the
// rest; the line about the undo record comes after them.
TEST_F(ApplyFeedbackTest, TheApplyQuestionNamesTheFirstFiveRowsItWouldFailAndWhy) {
  dir.WriteFile("taken.txt");
  Preview({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt", "g.txt", "h.txt"},
          {"taken.txt", "free.txt", "free.txt", "", "sub/x.txt", "g2.txt", "g2.txt", "g2.txt"});
  answerYes = false;
  form().ConfirmApply();
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(questions[0], QStringLiteral("변경된 내용을 적용하시겠습니까?\n"
                                         "6개 항목은 변경되지 않습니다:\n"
                                         "a.txt → taken.txt: 이미 있는 이름\n"
                                         "c.txt → free.txt: 앞의 줄과 같은 새 이름\n"
                                         "d.txt → : 빈 이름\n"
                                         "e.txt → sub/x.txt: 없는 하위 폴더\n"
                                         "g.txt → g2.txt: 앞의 줄과 같은 새 이름\n"
                                         "외 1개"));

  // An item deleted since it was added, a name too long for a line and one with a line
  // break; no undo record can be kept.
  ASSERT_EQ(::unlink((dir / "b.txt").c_str()), 0);
  workspace().fileList[3].SetNewName(std::string(300, 'n') + ".txt");
  workspace().fileList[4].SetNewName("sub/two\nlines.txt");
  form().RowsEdited();
  workspace().journalFolder = dir.WriteFile("not a folder");
  form().ConfirmApply();
  ASSERT_EQ(questions.size(), 2);
  const QStringList lines = questions[1].split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 9) << questions[1].toStdString();
  EXPECT_EQ(lines.mid(0, 8),
            (QStringList{
                QStringLiteral("변경된 내용을 적용하시겠습니까?"),
                QStringLiteral("7개 항목은 변경되지 않습니다:"),
                QStringLiteral("a.txt → taken.txt: 이미 있는 이름"),
                QStringLiteral("b.txt → free.txt: 원래 이름의 항목이 없음"),
                QStringLiteral("c.txt → free.txt: 앞의 줄과 같은 새 이름"),
                QStringLiteral("d.txt → ") + QString(30, QLatin1Char('n')) + QChar(0x2026) +
                    QString(26, QLatin1Char('n')) + QStringLiteral(".txt: 255바이트보다 긴 이름"),
                QStringLiteral("e.txt → sub/two␊lines.txt: 없는 하위 폴더"),
                QStringLiteral("외 2개"),
            }));
  EXPECT_TRUE(lines[8].startsWith(QStringLiteral("되돌리기 기록을 남길 수 없습니다: ")))
      << lines[8].toStdString();

  // The names a question quotes are shown as they are, never read as markup.
  answerYes = true;
  form().ConfirmClearList();
  answerYes = false;
  Preview({"<b>bold.txt"}, {"taken.txt"});
  questions.clear();
  form().ConfirmApply();
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].contains(QStringLiteral("\n<b>bold.txt → taken.txt: 이미 있는 이름")))
      << questions[0].toStdString();
  const auto box = ui::MakeQuestionBox(&form(), questions[0]);
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
}

TEST_F(ApplyFeedbackTest, UndoAsksThenPutsTheFilesAndRowsBackOnce) {
  Preview({"a.txt", "b.txt"}, {"b.txt", "a.txt"});  // a swap
  answerYes = true;
  form().ConfirmApply();
  WaitIdle();
  ASSERT_EQ(ReadFile(dir / "a.txt"), "b.txt");

  form().undoApplyAction->trigger();
  WaitIdle();
  EXPECT_EQ(questions.back(), QStringLiteral("마지막 적용을 되돌리시겠습니까?"));
  EXPECT_EQ(ReadFile(dir / "a.txt"), "a.txt");
  EXPECT_EQ(ReadFile(dir / "b.txt"), "b.txt");
  EXPECT_EQ(CellText(0, FileListModel::kTitle), QStringLiteral("a.txt"));
  EXPECT_EQ(CellText(0, FileListModel::kPath), QString::fromStdString(dir / "a.txt"));
  EXPECT_EQ(StatusBarText(), QStringLiteral("Result - Success : 2, Fail : 0, Skip : 0"));

  const auto asked = questions.size();
  form().undoApplyAction->trigger();  // nothing left: said, not asked
  WaitIdle();
  EXPECT_EQ(questions.size(), asked);
  EXPECT_EQ(StatusBarText(), QStringLiteral("Nothing to undo"));
  EXPECT_EQ(form().undoApplyAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
}

TEST_F(ApplyFeedbackTest, UndoAfterARestartNamesTheApplyAndAKilledOneIsReported) {
  // An Apply whose run was killed after its first rename: the journal holds the step
  // and no end.
  const std::string from = dir.WriteFile("old.txt", "listed");
  struct stat st {};
  ASSERT_EQ(::lstat(from.c_str(), &st), 0);
  struct stat folder {};
  ASSERT_EQ(::lstat(dir.path().c_str(), &folder), 0);
  ASSERT_EQ(::rename(from.c_str(), (dir / "new.txt").c_str()), 0);
  {
    std::FILE* journal =
        std::fopen((journals / "apply-20261215T000000.000000000-1.journal").c_str(), "w");
    std::fprintf(journal,
                 "tamsor-renamer journal 1\nbegin 1765756800 1\n"
                 "step 0 :%s/ :old.txt :new.txt %llu:%llu %llu:%llu\n",
                 EscapeJournalField(dir.path()).c_str(), (unsigned long long)st.st_dev,
                 (unsigned long long)st.st_ino, (unsigned long long)folder.st_dev,
                 (unsigned long long)folder.st_ino);
    std::fclose(journal);
  }
  LoadLastApply();
  EXPECT_TRUE(StatusBarText().endsWith(QStringLiteral(" did not finish - Ctrl+Z rolls it back")))
      << StatusBarText().toStdString();

  answerYes = true;
  form().undoApplyAction->trigger();
  WaitIdle();
  ASSERT_FALSE(questions.isEmpty());
  EXPECT_TRUE(questions.back().startsWith(QStringLiteral("마지막 적용을 되돌리시겠습니까?\n(")));
  EXPECT_TRUE(questions.back().endsWith(QStringLiteral(", 1개 항목)")))
      << questions.back().toStdString();
  EXPECT_EQ(dir.List(), std::vector<std::string>{"old.txt"});
  EXPECT_EQ(ReadFile(from), "listed");
}

// A journal written by hand with the real items' identities but names that lead out of
// their folder is refused whole: the status bar says which line and why, at start and
// at Ctrl+Z, and nothing is renamed.
TEST_F(ApplyFeedbackTest, AJournalWhoseStepsLeaveTheirFolderIsRefusedAndNothingMoves) {
  dir.MakeDir("inner");
  dir.MakeDir("outside");
  const std::string item = dir.WriteFile("inner/new.txt", "kept");
  struct stat st {};
  ASSERT_EQ(::lstat(item.c_str(), &st), 0);
  struct stat folder {};
  ASSERT_EQ(::lstat((dir / "inner").c_str(), &folder), 0);
  {
    std::FILE* journal =
        std::fopen((journals / "apply-20261215T000000.000000000-1.journal").c_str(), "w");
    std::fprintf(journal,
                 "tamsor-renamer journal 2\nbegin 1765756800 1\nfolder 0 :%s/ %llu:%llu\n"
                 "step 0 0 :../outside/x :new.txt %llu:%llu\nresult 0 0\nend\n",
                 EscapeJournalField(dir / "inner").c_str(), (unsigned long long)folder.st_dev,
                 (unsigned long long)folder.st_ino, (unsigned long long)st.st_dev,
                 (unsigned long long)st.st_ino);
    std::fclose(journal);
  }
  const auto before = Tree(dir.path());
  LoadLastApply();
  const QString refused = QStringLiteral("Nothing to undo - the journal of ") +
                          QString::fromStdString(ApplyTimeText(1765756800)) +
                          QStringLiteral(
                              " is refused at line 4: an old name that is not a "
                              "name in its folder");
  EXPECT_EQ(StatusBarText(), refused);
  answerYes = true;
  form().undoApplyAction->trigger();
  WaitIdle();
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_EQ(StatusBarText(), refused);
  EXPECT_EQ(Tree(dir.path()), before);
}

// Where no journal can be written (here its folder is a file), the Apply question says
// so before anything is renamed, and Enter answers No; the result line says again that
// no undo record was kept, and Undo in the same run still takes the Apply back.
TEST_F(ApplyFeedbackTest, AnApplyThatCannotBeUndoneLaterIsToldBeforehandAndDefaultsToNo) {
  workspace().journalFolder = dir.WriteFile("not a folder");
  Preview({"a.txt"}, {"b.txt"});
  answerYes = true;
  form().ConfirmApply();
  WaitIdle();
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(questions[0],
            QStringLiteral("변경된 내용을 적용하시겠습니까?\n되돌리기 기록을 남길 수 없습니다: ") +
                QString::fromStdString(dir / "not a folder") + QStringLiteral(": ") +
                QString::fromLocal8Bit(std::strerror(ENOTDIR)) +
                QStringLiteral(". 이 적용은 되돌릴 수 없습니다."));
  ASSERT_EQ(defaultAnswers.size(), 1u);
  EXPECT_EQ(defaultAnswers[0], ui::DefaultAnswer::kNo);
  const auto box = ui::MakeQuestionBox(&form(), questions[0], defaultAnswers[0]);
  EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
  EXPECT_EQ(StatusBarText(), QStringLiteral("Result - Success : 1, Fail : 0, Skip : 0 - undo "
                                            "record failed"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"b.txt", "not a folder"}));

  form().undoApplyAction->trigger();
  WaitIdle();
  EXPECT_EQ(StatusBarText(), QStringLiteral("Result - Success : 1, Fail : 0, Skip : 0"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.txt", "not a folder"}));

  // With a journal folder that works, the question is as it was, Yes by default.
  workspace().journalFolder = journals.path();
  Preview({"c.txt"}, {"d.txt"});
  form().ConfirmApply();
  WaitIdle();
  EXPECT_EQ(questions.back(), QStringLiteral("변경된 내용을 적용하시겠습니까?"));
  EXPECT_EQ(defaultAnswers.back(), ui::DefaultAnswer::kYes);
}

}  // namespace
}  // namespace tamsor::test
