// The main window driven as a user would: drops of raw text/uri-list data, the
// command buttons, menus and shortcuts, and the files on disk afterwards.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <set>

#include "commit/clash_check.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/window_fixture.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/text_codec.h"

namespace tamsor::test {
namespace {

using ui::DisplayText;
using ui::FileListModel;

struct RowSnapshot {
  std::string title, newName, status, path;
  std::int32_t iconIndex;
  bool operator==(const RowSnapshot&) const = default;
};

std::vector<RowSnapshot> Snapshot(const FileList& rows) {
  std::vector<RowSnapshot> copy;
  for (const FileList::ConstRow row : rows) {
    copy.push_back({std::string(row.title()), std::string(row.newName()),
                    std::string(row.statusText()), std::string(row.path()), row.iconIndex()});
  }
  return copy;
}

class MainWindowTest : public WindowFixture {};

TEST_F(MainWindowTest, StartsEmptyUnderItsCaption) {
  EXPECT_EQ(form().windowTitle(), QStringLiteral("Tamsor Renamer - 1.00 KOR"));
  EXPECT_EQ(RowCount(), 0);
  EXPECT_EQ(form().fileCountLabel->text(), QStringLiteral("File Count : "));
  EXPECT_EQ(form().statusLabel->text(), QString());
  // The two header sort arrows are the first of the list's images.
  EXPECT_EQ(workspace().icons.size(), 2u);

  const QStringList captions = {QStringLiteral("실제 파일명"), QStringLiteral("변경될 파일명"),
                                QStringLiteral("상태"), QStringLiteral("파일위치")};
  const QHeaderView* header = form().fileList->horizontalHeader();
  ASSERT_EQ(form().model().columnCount(), 4);
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(form().model().headerData(column, Qt::Horizontal).toString(), captions[column]);
    // The design's widths; the status column wider where its texts need it (see
    // StatusTextsAreNeverCutWhateverTheFontSize).
    const int design = FileListModel::kColumnWidths[static_cast<std::size_t>(column)];
    if (column == FileListModel::kStatus) {
      EXPECT_GE(header->sectionSize(column), design);
    } else {
      EXPECT_EQ(header->sectionSize(column), design);
    }
  }
  // All five windows exist, the dialogs hidden until a command shows them.
  EXPECT_NE(form().aboutDialog(), nullptr);
  EXPECT_NE(form().findReplaceDialog(), nullptr);
  EXPECT_NE(form().addTextDialog(), nullptr);
  EXPECT_NE(form().manualRenameDialog(), nullptr);
}

TEST_F(MainWindowTest, DropOfFilesAndAFolderAddsOneRowEachInDropOrder) {
  TempDir dir;
  const std::string plain = dir.WriteFile("plain.txt");
  const std::string notUtf8 = dir.WriteFile("\xC7\xD1\xB1\xDB.txt");  // CP949 bytes
  const std::string spaced = dir.WriteFile("with space.log");
  const std::string folder = dir.MakeDir("folder");
  const std::vector<std::string> expected = {plain, notUtf8, spaced, folder};
  const std::vector<std::string> titles = {"plain.txt", "\xC7\xD1\xB1\xDB.txt", "with space.log",
                                           "folder"};
  QByteArray list = "# dropped by a test\r\n";
  list +=
      UriList({FileUrl(plain), FileUrl(notUtf8), FileUrl(spaced), FileUrl(folder, "localhost")});
  ASSERT_TRUE(list.contains("%C7%D1%B1%DB.txt"));
  ASSERT_TRUE(list.contains("with%20space.log"));

  QSignalSpy inserted(&form().model(), &QAbstractItemModel::rowsInserted);
  ASSERT_TRUE(DropUris(list));
  WaitIdle();

  ASSERT_EQ(RowCount(), 4);
  const FileList& rows = workspace().fileList;
  std::set<std::int32_t> iconIndices;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto at = static_cast<std::size_t>(i);
    EXPECT_EQ(rows[at].path(), expected[at]);  // byte for byte
    EXPECT_EQ(rows[at].title(), titles[at]);
    EXPECT_EQ(rows[at].newName(), titles[at]);
    EXPECT_EQ(CellText(i, FileListModel::kTitle), DisplayText(titles[at]));
    EXPECT_EQ(CellText(i, FileListModel::kNewName), DisplayText(titles[at]));
    EXPECT_EQ(CellText(i, FileListModel::kStatus), QString());
    EXPECT_EQ(CellText(i, FileListModel::kPath), DisplayText(expected[at]));
    EXPECT_GE(rows[at].iconIndex(), 2);
    EXPECT_LT(static_cast<std::size_t>(rows[at].iconIndex()), workspace().icons.size());
    const QVariant icon = form().model().data(form().model().index(i, 0), Qt::DecorationRole);
    EXPECT_FALSE(icon.value<QIcon>().isNull());
    iconIndices.insert(rows[at].iconIndex());
  }
  EXPECT_EQ(iconIndices.size(), 4u);
  // The folder is known as a folder: its picture is not the one the files share.
  const auto& images = workspace().icons;
  EXPECT_NE(images[static_cast<std::size_t>(rows[3].iconIndex())],
            images[static_cast<std::size_t>(rows[0].iconIndex())]);

  // The rows came into the view together, in one insertion at the end.
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted[0][1].toInt(), 0);
  EXPECT_EQ(inserted[0][2].toInt(), 3);
  EXPECT_EQ(form().fileCountLabel->text(), QStringLiteral("File Count : 4"));
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("Add complete"));
  EXPECT_EQ(form().progressBar->maximum(), 4);
  EXPECT_EQ(form().progressBar->value(), 4);

  // The same drop again adds nothing, and still completes.
  const std::size_t imagesBefore = images.size();
  form().statusLabel->clear();
  ASSERT_TRUE(DropUris(list));
  WaitIdle();
  EXPECT_EQ(RowCount(), 4);
  EXPECT_EQ(workspace().fileList.size(), 4u);
  EXPECT_EQ(images.size(), imagesBefore);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(form().fileCountLabel->text(), QStringLiteral("File Count : 4"));
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("Add complete"));
}

TEST_F(MainWindowTest, DropsWithoutLocalFilesAddNothingAndStartNothing) {
  TempDir dir;
  const std::string real = dir.WriteFile("real.txt");
  struct Case {
    const char* what;
    QString format;
    QByteArray data;
  };
  const std::vector<Case> cases = {
      {"plain text, no URL list", "text/plain", QByteArray::fromStdString(real)},
      {"a URL list holding no URL", "text/uri-list",
       "just some words\r\n" + QByteArray::fromStdString(real)},
      {"http URLs", "text/uri-list",
       UriList({"http://example.com/a.txt", "https://example.com/b"})},
      {"a file URL on another host", "text/uri-list", UriList({FileUrl(real, "otherhost")})},
      {"an empty list", "text/uri-list", QByteArray()},
      {"comments only", "text/uri-list", "# nothing here\r\n"},
      {"a name cut short by a NUL", "text/uri-list", UriList({FileUrl(real) + "%00.bak"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DropData(c.format, c.data);
    EXPECT_FALSE(workspace().runner.busy());  // no operation was started
    EXPECT_EQ(RowCount(), 0);
    EXPECT_TRUE(workspace().fileList.empty());
    EXPECT_EQ(workspace().icons.size(), 2u);
    EXPECT_EQ(form().statusLabel->text(), QString());
  }
  // Nothing was broken: a proper drop afterwards works.
  AddFiles({real});
  ASSERT_EQ(RowCount(), 1);
  EXPECT_EQ(workspace().fileList[0].path(), real);
}

TEST_F(MainWindowTest, DropAndPromptCommandsWhileBusyAreRefused) {
  TempDir dir;
  const std::string first = dir.WriteFile("first.txt");
  const std::string second = dir.WriteFile("second.txt");
  answerYes = true;

  ASSERT_TRUE(DropUris(UriList({FileUrl(first)})));
  ASSERT_TRUE(workspace().runner.busy());  // its worker waits for this thread
  DropUris(UriList({FileUrl(second)}), form().mainStatusBar);
  form().commandButtons[7]->click();  // numbering
  form().applyAction->trigger();
  EXPECT_TRUE(questions.isEmpty());

  WaitIdle();
  ASSERT_EQ(RowCount(), 1);
  EXPECT_EQ(workspace().fileList[0].path(), first);
  EXPECT_EQ(workspace().fileList[0].statusText(), "");  // neither numbering nor apply ran

  // Once the operation has ended, the same drop is taken, wherever on the window.
  ASSERT_TRUE(DropUris(UriList({FileUrl(second)}), form().commandButtons[2]));
  WaitIdle();
  ASSERT_EQ(RowCount(), 2);
  EXPECT_EQ(workspace().fileList[1].path(), second);
}

TEST_F(MainWindowTest, DeleteNameThenApplyRenamesOnDisk) {
  TempDir dir;
  AddFiles({dir.WriteFile("alpha.txt"), dir.WriteFile("beta.log"), dir.WriteFile("gamma")});
  ASSERT_EQ(RowCount(), 3);
  answerYes = true;

  form().commandButtons[3]->click();  // "파일명 삭제"
  WaitIdle();
  ASSERT_EQ(questions, QStringList{QStringLiteral("파일명을 삭제하시겠습니까?")});
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("Delete FileName"));
  EXPECT_EQ(CellText(0, FileListModel::kNewName), QStringLiteral(".txt"));
  EXPECT_EQ(CellText(1, FileListModel::kNewName), QStringLiteral(".log"));
  EXPECT_EQ(CellText(2, FileListModel::kNewName), QString());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(CellText(i, FileListModel::kStatus), "Ready");

  form().applyAction->trigger();  // "적용(&A)"
  WaitIdle();
  ASSERT_EQ(questions.size(), 2);
  // "gamma" has no extension left to keep: an empty name renames nothing, and the
  // question says so before anything is renamed.
  EXPECT_EQ(questions[1], QStringLiteral("변경된 내용을 적용하시겠습니까?\n"
                                         "1개 항목은 변경되지 않습니다:\n"
                                         "gamma → : 빈 이름"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{".log", ".txt", "gamma"}));
  EXPECT_EQ(ReadFile(dir / ".txt"), "alpha.txt");
  EXPECT_EQ(ReadFile(dir / ".log"), "beta.log");
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("Result - Success : 2, Fail : 1, Skip : 0"));
  const QStringList statuses = {CellText(0, FileListModel::kStatus),
                                CellText(1, FileListModel::kStatus),
                                CellText(2, FileListModel::kStatus)};
  EXPECT_EQ(statuses, (QStringList{"Success", "Success", "Fail"}));
  EXPECT_EQ(CellText(0, FileListModel::kTitle), QStringLiteral(".txt"));
  EXPECT_EQ(workspace().fileList[0].path(), dir / ".txt");
  EXPECT_EQ(CellText(0, FileListModel::kPath), DisplayText(dir / ".txt"));
  EXPECT_EQ(form().progressBar->value(), 3);
}

TEST_F(MainWindowTest, NoAtAPromptChangesNothing) {
  TempDir dir;
  AddFiles({dir.WriteFile("one.txt"), dir.WriteFile("two.txt")});
  answerYes = true;
  form().deleteNamesAction->trigger();
  WaitIdle();
  questions.clear();
  answerYes = false;

  struct Command {
    int button;
    QAction* menuEntry;
    QString question;
  };
  const std::vector<Command> commands = {
      {0, form().clearListAction, QStringLiteral("리스트 목록을 지우시겠습니까?")},
      {3, form().deleteNamesAction, QStringLiteral("파일명을 삭제하시겠습니까?")},
      {7, form().numberingAction, QStringLiteral("넘버링을 추가하시겠습니까?")},
      // Both rows want ".txt": the second is counted as one Apply would fail.
      {8, form().applyAction,
       QStringLiteral("변경된 내용을 적용하시겠습니까?\n1개 항목은 변경되지 않습니다:\n"
                      "two.txt → .txt: 앞의 줄과 같은 새 이름")},
      {9, form().cancelPreviewAction, QStringLiteral("미리보기 내용을 취소하시겠습니까?")},
  };
  const auto rowsBefore = Snapshot(workspace().fileList);
  const auto diskBefore = dir.List();
  const QString statusBefore = form().statusLabel->text();
  for (const Command& command : commands) {
    SCOPED_TRACE(command.question.toStdString());
    // The button and its menu entry ask the same question.
    questions.clear();
    form().commandButtons[static_cast<std::size_t>(command.button)]->click();
    command.menuEntry->trigger();
    EXPECT_EQ(questions, (QStringList{command.question, command.question}));
    EXPECT_FALSE(workspace().runner.busy());
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(Snapshot(workspace().fileList), rowsBefore);
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(dir.List(), diskBefore);
    EXPECT_EQ(form().statusLabel->text(), statusBefore);
  }
}

TEST_F(MainWindowTest, ClearListEmptiesTheListAndIconsKeepGrowing) {
  TempDir dir;
  AddFiles({dir.WriteFile("a.txt"), dir.WriteFile("b.txt")});
  const std::int32_t highestBefore = workspace().fileList[1].iconIndex();
  answerYes = true;
  form().commandButtons[0]->click();
  EXPECT_EQ(questions, QStringList{QStringLiteral("리스트 목록을 지우시겠습니까?")});
  EXPECT_EQ(RowCount(), 0);
  EXPECT_TRUE(workspace().fileList.empty());
  EXPECT_EQ(form().fileCountLabel->text(), QStringLiteral("File Count : 0"));
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("Clear Complete"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.txt", "b.txt"}));

  // The same files come back as new rows with new, higher icon entries.
  AddFiles({dir / "a.txt"});
  ASSERT_EQ(RowCount(), 1);
  EXPECT_GT(workspace().fileList[0].iconIndex(), highestBefore);
}

TEST_F(MainWindowTest, CtrlKeysInTheListReachTheWindowsCommands) {
  TempDir dir;
  AddFiles({dir.WriteFile("a.txt"), dir.WriteFile("b.txt"), dir.WriteFile("c.txt")});
  QApplication::setActiveWindow(&form());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
  QTableView* list = form().fileList;
  list->setFocus();
  list->selectRow(1);
  ASSERT_TRUE(PumpUntil([list] { return list->hasFocus(); }));

  const std::vector<std::pair<Qt::Key, QString>> keys = {
      {Qt::Key_A, QStringLiteral("변경된 내용을 적용하시겠습니까?")},
      {Qt::Key_C, QStringLiteral("미리보기 내용을 취소하시겠습니까?")},
      {Qt::Key_X, QStringLiteral("리스트 목록을 지우시겠습니까?")},
  };
  for (const auto& [key, question] : keys) {
    SCOPED_TRACE(question.toStdString());
    questions.clear();
    QTest::keyClick(list, key, Qt::ControlModifier);
    EXPECT_EQ(questions, QStringList{question});
    // Not the list's own select-all: the one selected row is still the only one.
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(RowCount(), 3);
  }
}

TEST_F(MainWindowTest, TabLeadsFromTheListThroughTheTenCommandButtonsAndBack) {
  TempDir dir;
  AddFiles({dir.WriteFile("a.txt"), dir.WriteFile("b.txt")});
  QApplication::setActiveWindow(&form());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
  QTableView* list = form().fileList;
  list->setFocus();
  list->selectRow(1);
  ASSERT_TRUE(PumpUntil([list] { return list->hasFocus(); }));
  const QModelIndex current = list->currentIndex();
  const auto& buttons = form().commandButtons;

  // Keys go where the keyboard focus is, as a person's do.
  const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
  };
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), buttons[i]) << "Tab " << i + 1;
  }
  press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), list);
  // The list's cells were not walked on the way.
  EXPECT_EQ(list->currentIndex(), current);
  EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), buttons[9]);

  // Space, Return and the keypad's Enter press the focused button; a question asked is
  // the command's own (answered No here, so nothing runs).
  const struct {
    std::size_t button;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString question;
  } presses[] = {
      {3, Qt::Key_Space, Qt::NoModifier, QStringLiteral("파일명을 삭제하시겠습니까?")},
      {7, Qt::Key_Return, Qt::NoModifier, QStringLiteral("넘버링을 추가하시겠습니까?")},
      {8, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("변경된 내용을 적용하시겠습니까?")},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.question.toStdString());
    buttons[p.button]->setFocus(Qt::TabFocusReason);
    questions.clear();
    press(p.key, p.modifiers);
    EXPECT_EQ(questions, QStringList{p.question});
  }

  // A click gives a command without taking the focus from the list, whose keys (W, S,
  // Delete) keep working after it.
  list->setFocus();
  ASSERT_TRUE(PumpUntil([list] { return list->hasFocus(); }));
  questions.clear();
  QTest::mouseClick(buttons[3], Qt::LeftButton);
  EXPECT_EQ(questions, QStringList{QStringLiteral("파일명을 삭제하시겠습니까?")});
  EXPECT_EQ(QApplication::focusWidget(), list);
}

TEST_F(MainWindowTest, CommandCaptionsAreNeverCutWhateverTheFontSize) {
  const QFont before = QApplication::font();
  const auto whole = [this] {
    return std::all_of(form().commandButtons.begin(), form().commandButtons.end(),
                       [](const QToolButton* button) {
                         // The style's own measure of icon, caption and margins.
                         return button->width() >= button->sizeHint().width();
                       });
  };
  const auto expectWhole = [this, &whole](const char* when) {
    // The window fits itself to a new font once the event loop has passed it on to every
    // widget, which can take longer than the first rounds on a loaded machine: after
    // those, wait for it up to a limit, then say which caption is cut.
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    PumpUntil(whole, std::chrono::seconds(5));
    for (QToolButton* button : form().commandButtons) {
      EXPECT_GE(button->width(), button->sizeHint().width())
          << when << ": " << button->text().toStdString();
    }
  };
  expectWhole("as opened");
  // The desktop's font changed while the window is open, and a window opened in it.
  for (const int points : {9, 11, 14, 20}) {
    SCOPED_TRACE(points);
    QFont font = before;
    font.setPointSize(points);
    QApplication::setFont(font);
    expectWhole("after the change");
    CloseWindows();
    OpenWindows();
    expectWhole("opened in it");
  }
  QApplication::setFont(before);
}

// Every status shows whole, a marked row's warning sign included, and so does the
// column's caption, by the list's own measure of the rows it shows (its delegate's), at
// the desktop's font sizes, in both languages, and in a window opened with the widths
// the last one saved.
TEST_F(MainWindowTest, StatusTextsAreNeverCutWhateverTheFontSize) {
  TempDir dir;
  dir.WriteFile("taken");
  const auto showEveryStatus = [this, &dir] {
    AddFiles({dir / "taken", dir / "renamed", dir / "failed", dir / "skipped", dir / "marked"});
    FileList& rows = workspace().fileList;
    rows[1].SetStatus(RowStatus::kSuccess);
    rows[2].SetStatus(RowStatus::kFail);
    rows[3].SetStatus(RowStatus::kSkip);
    rows[4].SetNewName("taken");
    rows[4].SetStatus(RowStatus::kReady);
    form().RowsEdited();
    ASSERT_TRUE(IsMarked(rows[4]));
  };
  const auto expectWhole = [this](const std::string& when) {
    const ui::FileListView* list = form().fileList;
    const auto* cells = static_cast<const QAbstractItemView*>(list);
    const int needs = std::max(cells->sizeHintForColumn(FileListModel::kStatus),
                               list->horizontalHeader()->sectionSizeHint(FileListModel::kStatus));
    // As with the command column, the window fits itself once the event loop has passed
    // the new font on.
    PumpUntil([list, needs] { return list->columnWidth(FileListModel::kStatus) >= needs; },
              std::chrono::seconds(5));
    EXPECT_GE(list->columnWidth(FileListModel::kStatus), needs) << when;
  };
  const QFont before = QApplication::font();
  showEveryStatus();
  expectWhole("as opened");
  for (const int points : {9, 14, 20, 28}) {
    SCOPED_TRACE(points);
    QFont font = before;
    font.setPointSize(points);
    QApplication::setFont(font);
    expectWhole("after the change");
    form().englishAction->trigger();
    expectWhole("in English");
    form().koreanAction->trigger();
    CloseWindows();  // saves the widths, which the next window starts from
    OpenWindows();
    showEveryStatus();
    expectWhole("opened in it");
  }
  QApplication::setFont(before);
}

TEST_F(MainWindowTest, ClosingWithAWorkerStillWaitingEndsWithoutRunningIt) {
  TempDir dir;
  AddFiles({dir.WriteFile("keep.txt")});
  answerYes = true;
  form().deleteNamesAction->trigger();
  WaitIdle();
  form().applyAction->trigger();
  ASSERT_TRUE(workspace().runner.busy());  // the apply waits for this thread

  CloseWindows();  // returns only once the worker has ended
  EXPECT_FALSE(WindowsOpen());
  EXPECT_EQ(dir.List(), std::vector<std::string>{"keep.txt"});
}

}  // namespace
}  // namespace tamsor::test
