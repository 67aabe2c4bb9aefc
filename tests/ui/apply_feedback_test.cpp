// What the window tells about Apply: the rows it would fail, marked before anything is
// renamed; the reason of every failure; and Undo, in the same run and after a restart.
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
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
                                         "1개 항목은 이름이 겹쳐 변경되지 않습니다."));
  EXPECT_EQ(CellText(0, FileListModel::kStatus), QStringLiteral("Fail"));
  EXPECT_EQ(CellText(1, FileListModel::kStatus), QStringLiteral("Success"));
  // A failed row keeps its reason, without the sign: its colour says it failed.
  EXPECT_EQ(AccessibleDescription(0), reason);
  EXPECT_TRUE(StatusCell(0, Qt::DecorationRole).isNull());
  EXPECT_EQ(ReadFile(dir / "taken.txt"), "taken.txt");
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
