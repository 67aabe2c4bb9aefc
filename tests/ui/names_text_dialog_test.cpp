// The new names as text: the editor (Ctrl+E), driven from inside its modal showing, and
// the import of a list file chosen through the window's file choice.
#include "ui/names_text_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/window_driver.h"
#include "tests/ui/window_fixture.h"
#include "ui/file_choice.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"
#include "ui/text_codec.h"

namespace tamsor::test {
namespace {

using Step = std::function<void(ui::NamesTextDialog&)>;

// Steps are run by ActInModal while the dialog is showing. A step that leaves the dialog has to
// click a button or press a key itself, as these two do.
const Step kOk = [](ui::NamesTextDialog& d) { d.okButton->click(); };
const Step kCancel = [](ui::NamesTextDialog& d) { d.cancelButton->click(); };

// The lines the editor shows.
QStringList Lines(const ui::NamesTextDialog& d) {
  // Walks the blocks instead of splitting toPlainText(), which turns line and paragraph separators
  // into newlines and no-break spaces into plain spaces. QTextBlock::text() gives the characters
  // as the document holds them.
  QStringList lines;
  for (QTextBlock block = d.namesEdit->document()->begin(); block.isValid(); block = block.next())
    lines << block.text();
  return lines;
}

// Drives the names editor and the list import through the real window. The two places where a user
// would have to answer, the message and the file choice, are replaced by hooks: messages are
// collected in `told`, and the choice is answered with `chosen`. A test fills `chosen` before it
// triggers the import, and clears `told` between cases, because the hook only appends.
class NamesTextDialogTest : public WindowFixture {
 protected:
  // The base set-up runs first, because both hooks are placed on objects reached through form().
  // The hooks capture this fixture, so they write straight into its members.
  void SetUp() override {
    WindowFixture::SetUp();
    ui::SetDisplayCodePage(CodePage::kUtf8);
    dialog().tell = [this](const QString& message) { told << message; };
    // Returns whatever `chosen` holds at the moment of the call. An empty list plays the part of a
    // file dialog closed without a choice.
    form().choosePaths = [this](ui::FileChoice choice) {
      choices.push_back(choice);
      return chosen;
    };
  }
  void TearDown() override {
    // The code page is set through a free function and not on the window, so a test that changed
    // it would otherwise pass its choice on to the next one.
    ui::SetDisplayCodePage(CodePage::kUtf8);
    WindowFixture::TearDown();
  }

  ui::NamesTextDialog& dialog() { return *form().namesTextDialog(); }
  FileList::Row Row(std::size_t i) { return workspace().fileList.at(i); }

  // Copies the names out in list order, byte for byte, so that a whole list can be compared at
  // once. std::as_const selects the read-only iteration that yields ConstRow.
  std::vector<std::string> NewNames() {
    std::vector<std::string> names;
    for (const FileList::ConstRow row : std::as_const(workspace().fileList))
      names.emplace_back(row.newName());
    return names;
  }
  // A row without a status gives an empty string here, so "" in an expected list means that no
  // rename is pending for that row.
  std::vector<std::string> Statuses() {
    std::vector<std::string> statuses;
    for (const FileList::ConstRow row : std::as_const(workspace().fileList))
      statuses.emplace_back(row.statusText());
    return statuses;
  }

  // Opens the editor with `open` (by default the Edit menu's entry) and runs `steps`, one
  // for each showing; then lets the preview it started run.
  ModalOutcome Edit(std::deque<Step> steps, const std::function<void()>& open = {}) {
    // An empty `open` counts as false and selects the menu action. Each showing takes one step
    // from `steps`; a showing with no step left is counted in `unscripted`, which has to stay 0.
    const ModalOutcome outcome = ActInModal(
        dialog(), open ? open : [this] { form().editNamesAsTextAction->trigger(); },
        std::move(steps));
    EXPECT_EQ(outcome.unscripted, 0) << "the editor was shown more often than expected";
    EXPECT_FALSE(dialog().isVisible());
    // Waiting here, after the dialog has closed, lets callers compare names and statuses as soon
    // as Edit() returns.
    WaitIdle();
    return outcome;
  }

  // Chooses `path` in the file choice of the import and waits until it has been read and
  // its preview, if any, has run.
  void Import(const std::string& path) {
    // The path is handed over as raw bytes through decodeName, Qt's counterpart for file names,
    // because the choice hook deals in QString.
    chosen = {QFile::decodeName(QByteArray::fromStdString(path))};
    form().importNamesAction->trigger();
    // The order matters: the read has to end first, since only its result can start a preview.
    // WaitIdle() then covers that preview. PumpUntil keeps events running, which the result needs
    // to arrive.
    EXPECT_TRUE(PumpUntil([this] { return !dialog().importing(); }));
    WaitIdle();
  }

  // form() is not a const method, hence the cast. Only the label's text is read, so nothing is
  // changed through it.
  QString Status() const {
    return const_cast<NamesTextDialogTest*>(this)->form().statusLabel->text();
  }

  QStringList told;
  QStringList chosen;
  std::vector<ui::FileChoice> choices;
  TempDir dir;
};

TEST_F(NamesTextDialogTest, CtrlEOpensTheNamesOneALineAndOkMakesTheEditAPreview) {
  EXPECT_EQ(form().editNamesAsTextAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
  EXPECT_TRUE(form().editMenu->actions().contains(form().editNamesAsTextAction));
  EXPECT_TRUE(form().editMenu->actions().contains(form().importNamesAction));
  EXPECT_EQ(form().editNamesAsTextAction->text(), QStringLiteral("새 이름 일괄 편집..."));
  EXPECT_EQ(form().importNamesAction->text(), QStringLiteral("목록에서 새 이름 가져오기..."));
  // Ctrl+E is no other entry's.
  for (const QAction* other : form().findChildren<QAction*>()) {
    // Qt treats a shortcut shared by two enabled actions in one window as ambiguous and triggers
    // neither, so a second Ctrl+E would silently disable the editor's key.
    if (other != form().editNamesAsTextAction) {
      EXPECT_NE(other->shortcut(), form().editNamesAsTextAction->shortcut())
          << other->objectName().toStdString();
    }
  }

  AddFiles({"/names/a.txt", "/names/b.txt", "/names/c.txt", "/names/d.txt"});
  // The list starts in a mixed state: row 1 has a pending rename and row 3 a failed one, while
  // rows 0 and 2 still have their titles. RowsEdited() follows the direct changes to the rows.
  Row(1).SetNewName("1_b.txt");
  Row(1).SetStatus(RowStatus::kReady);
  Row(3).SetNewName("x.txt");
  Row(3).SetStatus(RowStatus::kFail);
  form().RowsEdited();

  QStringList shown;
  QString position;
  // Ctrl+E pressed in the list, as a user does.
  const ModalOutcome outcome =
      Edit({[&](ui::NamesTextDialog& d) {
             // Text and position are copied out during the showing, because the document is empty
             // again once the dialog has closed.
             shown = Lines(d);
             position = d.positionLabel->text();
             EXPECT_EQ(d.focusWidget(), d.namesEdit);
             EXPECT_FALSE(d.problemLabel->isVisible());
             EXPECT_EQ(d.namesEdit->lineWrapMode(), QPlainTextEdit::NoWrap);
             // The second line back to its title, the third renamed.
             QTextCursor cursor(d.namesEdit->document()->findBlockByNumber(1));
             // Moving to the end of the block with the anchor kept selects the line without its
             // break. The insertion therefore replaces one name and leaves the number of lines at
             // four.
             cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
             cursor.insertText(QStringLiteral("b.txt"));
             cursor = QTextCursor(d.namesEdit->document()->findBlockByNumber(2));
             cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
             cursor.insertText(QStringLiteral("사진.txt"));
             d.okButton->click();
           }},
           [this] {
             // A key press reaches a shortcut only in the active window, so the window is
             // activated and the list focused before Ctrl+E is sent.
             QApplication::setActiveWindow(&form());
             EXPECT_TRUE(QTest::qWaitForWindowActive(&form()));
             form().fileList->setFocus();
             QTest::keyClick(form().fileList, Qt::Key_E, Qt::ControlModifier);
           });
  EXPECT_EQ(outcome.result(), QDialog::Accepted);
  EXPECT_EQ(shown, (QStringList{"a.txt", "1_b.txt", "c.txt", "x.txt"}));
  EXPECT_EQ(position, QStringLiteral("1 / 4줄 (항목 4개)"));
  EXPECT_EQ(NewNames(),
            (std::vector<std::string>{"a.txt", "b.txt", "\xEC\x82\xAC\xEC\xA7\x84.txt", "x.txt"}));
  // Status follows from comparing name and title. Row 1 is back at b.txt and loses its Ready; row
  // 2 is renamed and gains one. Row 3 was not touched in the editor, but x.txt still differs from
  // d.txt, so its Fail becomes Ready.
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"", "", "Ready", "Ready"}));
  EXPECT_EQ(CellText(2, 1), QStringLiteral("사진.txt"));  // the view shows it
  EXPECT_EQ(Status(), QStringLiteral("Edit New Names"));
  // The editor keeps no text while it is closed.
  EXPECT_TRUE(dialog().namesEdit->document()->isEmpty());
}

TEST_F(NamesTextDialogTest, APastedColumnReplacesEveryName) {
  AddFiles({"/names/a.txt", "/names/b.txt", "/names/c.txt"});
  Edit({[](ui::NamesTextDialog& d) {
    // Selecting everything first makes the insertion a replacement. The three CRLF ends leave an
    // empty fourth line in the editor, yet OK takes three names for three rows: one empty line
    // after the last break is not counted.
    d.namesEdit->selectAll();
    // As a spreadsheet's column arrives: CRLF line ends, one after the last line.
    d.namesEdit->insertPlainText(QStringLiteral("one.txt\r\ntwo.txt\r\nthree.txt\r\n"));
    d.okButton->click();
  }});
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"one.txt", "two.txt", "three.txt"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "Ready", "Ready"}));
}

// A name left as it is comes back byte for byte, also where its bytes are not text in the
// display code page, or hold what the editor would take for a line break.
TEST_F(NamesTextDialogTest, AnUnchangedLineGivesBackEveryByte) {
  // Some literals are split before "b" because a hex escape takes in every hex digit that follows:
  // "\xA8b" would be read as one number, not as a byte and a letter.
  const struct {
    const char* what;
    CodePage codePage;
    std::string name;
  } cases[] = {
      {"CP949 bytes shown as UTF-8", CodePage::kUtf8, "\xB0\xA1.txt"},
      {"stray bytes", CodePage::kUtf8, "\xE9 \xB0\xA1\xFF"},
      {"an encoded surrogate", CodePage::kUtf8, "\xED\xA0\x80.txt"},
      {"a line separator in a name", CodePage::kUtf8,
       "a\xE2\x80\xA8"
       "b"},
      {"a paragraph separator in a name", CodePage::kUtf8,
       "a\xE2\x80\xA9"
       "b"},
      {"a noncharacter that ends a frame", CodePage::kUtf8,
       "a\xEF\xB7\x90"
       "b"},
      {"a no-break space", CodePage::kUtf8,
       "a\xC2\xA0"
       "b"},
      {"a tab", CodePage::kUtf8, "a\tb"},
      {"CP949 shown as CP949, with stray bytes", CodePage::kCp949, "\xB0\xA1\x80\xB3\xAA\xFF.txt"},
      {"a CP949 lead byte at the end", CodePage::kCp949, "\xB0\xA1\xB0"},
      {"UTF-8 shown as CP949", CodePage::kCp949, "\xEC\x82\xAC\xEC\xA7\x84.jpg"},
      {"Latin-1", CodePage::kSingleByte, "caf\xE9"},
  };
  // The index becomes a folder in the path, as in "/names/0/", so the rows under test have
  // different paths from case to case. The code page is set before the files are added and the
  // editor is opened.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    ui::SetDisplayCodePage(c.codePage);
    // Each case its own list: the row under test, and one renamed in the editor.
    form().model().ChangeRows([this] { workspace().fileList.clear(); });
    AddFiles({"/names/" + std::to_string(i) + "/" + c.name, "/names/other.txt"});
    // Makes sure the row starts with exactly the bytes of the case. Without this, a name altered
    // on the way into the list could make the later comparison meaningless.
    ASSERT_EQ(Row(0).title(), c.name);
    QStringList shown;
    Edit({[&shown](ui::NamesTextDialog& d) {
      shown = Lines(d);
      // Only the last line, other.txt, is edited. OK then has a real change to carry out, while
      // the first line goes through the same path untouched.
      QTextCursor cursor(d.namesEdit->document()->lastBlock());
      cursor.movePosition(QTextCursor::EndOfBlock);
      cursor.insertText(QStringLiteral("~"));
      d.okButton->click();
    }});
    // Two rows have to show as two lines even when the first name holds a line or paragraph
    // separator. An extra block would shift every name below it by one row.
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(Row(0).newName(), c.name);
    // The empty status shows that the row was recognised as unchanged, and not renamed to a name
    // that merely looks the same.
    EXPECT_EQ(Row(0).statusText(), "");
    EXPECT_EQ(Row(1).newName(), "other.txt~");
  }
}

TEST_F(NamesTextDialogTest, ARefusedTextStaysInTheDialogWithTheLineNamedAndNothingChanges) {
  AddFiles({"/names/a.txt", "/names/b.txt", "/names/c.txt"});
  // The cursor goes to the line at fault. With two lines for three rows that is the last line,
  // block 1; with five lines it is the first one without a row, block 3. The long name has 256
  // one-byte letters, one more than the 255 allowed.
  const struct {
    const char* what;
    QString text;
    QString problem;
    int cursorLine;  // the block the cursor is put on, from 0
  } cases[] = {
      {"an empty line", QStringLiteral("x\n\nz"), QStringLiteral("2번째 줄이 비어 있습니다."), 1},
      {"a line too few", QStringLiteral("x\ny"),
       QStringLiteral("줄 수(2)가 목록의 항목 수(3)와 다릅니다."), 1},
      {"a line too many", QStringLiteral("x\ny\nz\nw\nv"),
       QStringLiteral("줄 수(5)가 목록의 항목 수(3)와 다릅니다."), 3},
      {"a name too long", QStringLiteral("x\ny\n") + QString(256, QLatin1Char('n')),
       QStringLiteral("3번째 줄의 이름이 255바이트보다 깁니다."), 2},
      {"a NUL", QStringLiteral("x\ny") + QChar(0) + QStringLiteral("\nz"),
       QStringLiteral("2번째 줄에 널 문자(0 바이트)가 있습니다."), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString problem;
    bool stayed = false;
    int cursorLine = -1;
    QString selected;
    // One step makes both attempts in the same showing. If the first OK closed the dialog,
    // `stayed` would be false, so the values are recorded here and compared after the modal has
    // ended.
    const ModalOutcome outcome = Edit({[&](ui::NamesTextDialog& d) {
      d.namesEdit->setPlainText(c.text);
      d.okButton->click();
      stayed = d.isVisible();
      // A hidden label is recorded as an empty string, so the right text in a label the user
      // cannot see does not pass.
      problem = d.problemLabel->isVisible() ? d.problemLabel->text() : QString();
      cursorLine = d.namesEdit->textCursor().blockNumber();
      selected = d.namesEdit->textCursor().selectedText();
      // Fixed, OK is taken.
      d.namesEdit->setPlainText(QStringLiteral("a.txt\nb.txt\nc2.txt"));
      d.okButton->click();
    }});
    EXPECT_TRUE(stayed);
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(cursorLine, c.cursorLine);
    EXPECT_EQ(outcome.result(), QDialog::Accepted);
    EXPECT_EQ(Row(2).newName(), "c2.txt");
    // Back as it was for the next case.
    Row(2).ResetNewName();
    Row(2).SetStatus(RowStatus::kNone);
  }
  // The bad line is selected, for the user to type over.
  QString selected;
  Edit({[&selected](ui::NamesTextDialog& d) {
    // The line at fault is the third, so the selection must hold just its 256 letters, without the
    // lines above. Cancel then leaves the three names at their titles.
    d.namesEdit->setPlainText(QStringLiteral("x\ny\n") + QString(256, QLatin1Char('n')));
    d.okButton->click();
    selected = d.namesEdit->textCursor().selectedText();
    d.cancelButton->click();
  }});
  EXPECT_EQ(selected, QString(256, QLatin1Char('n')));
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(NamesTextDialogTest, CancelAndEscapeChangeNothing) {
  AddFiles({"/names/a.txt", "/names/b.txt"});
  Row(0).SetNewName("1_a.txt");
  Row(0).SetStatus(RowStatus::kReady);
  form().RowsEdited();
  const Step leave[] = {
      kCancel, [](ui::NamesTextDialog& d) { QTest::keyClick(d.namesEdit, Qt::Key_Escape); }};
  for (const Step& close : leave) {
    const ModalOutcome outcome = Edit({[&close](ui::NamesTextDialog& d) {
      // Two lines for two rows would be accepted by OK, so only the way of leaving keeps the names
      // as they were. The second round relies on the first having changed nothing.
      d.namesEdit->setPlainText(QStringLiteral("x\ny"));
      close(d);
    }});
    EXPECT_EQ(outcome.result(), QDialog::Rejected);
    EXPECT_EQ(NewNames(), (std::vector<std::string>{"1_a.txt", "b.txt"}));
    EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", ""}));
  }
}

TEST_F(NamesTextDialogTest, CtrlEnterIsOk) {
  AddFiles({"/names/a.txt"});
  Edit({[](ui::NamesTextDialog& d) {
    d.namesEdit->setPlainText(QStringLiteral("b.txt"));
    QTest::keyClick(d.namesEdit, Qt::Key_Return, Qt::ControlModifier);
  }});
  EXPECT_EQ(NewNames(), std::vector<std::string>{"b.txt"});
}

TEST_F(NamesTextDialogTest, ShiftEnterEndsALineToo) {
  AddFiles({"/names/a.txt", "/names/b.txt"});
  Edit({[](ui::NamesTextDialog& d) {
    d.namesEdit->setPlainText(QStringLiteral("x"));
    d.namesEdit->moveCursor(QTextCursor::End);
    // Shift+Enter puts U+2028 inside the same block, so the document has one block but two lines.
    // Both have to count, or two rows would be refused for one line.
    QTest::keyClick(d.namesEdit, Qt::Key_Return, Qt::ShiftModifier);  // a line separator
    QTest::keyClicks(d.namesEdit, QStringLiteral("y"));
    d.okButton->click();
  }});
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"x", "y"}));
}

TEST_F(NamesTextDialogTest, NothingOpensForAnEmptyListOrANameWithALineBreak) {
  // ActInModal is called directly with no steps, because no showing is expected; `showings` then
  // has to be 0.
  ModalOutcome outcome = ActInModal(
      dialog(), [this] { form().editNamesAsTextAction->trigger(); }, std::deque<Step>{});
  EXPECT_EQ(outcome.showings, 0);
  EXPECT_EQ(Status(), QStringLiteral("Edit New Names - the list is empty"));

  AddFiles({"/names/a.txt", "/names/b.txt"});
  // The break is set on the row directly. One row would take two lines in the editor and lines
  // could no longer be matched to rows, so the editor is refused and the message names row 2,
  // counted from 1.
  Row(1).SetNewName("two\nlines");
  outcome = ActInModal(
      dialog(), [this] { form().editNamesAsTextAction->trigger(); }, std::deque<Step>{});
  EXPECT_EQ(outcome.showings, 0);
  EXPECT_EQ(told,
            QStringList{QStringLiteral("2번째 항목의 새 이름에 줄바꿈 문자가 있어 한 줄에 "
                                       "담을 수 없습니다. 먼저 수동 변경(F2)으로 바꾸세요.")});
  EXPECT_EQ(Row(1).newName(), "two\nlines");
}

TEST_F(NamesTextDialogTest, ImportReadsOneNameALineFromTheChosenFile) {
  AddFiles({"/names/a.txt", "/names/\xB0\xA1.txt", "/names/c.txt"});
  Import(dir.WriteFile("names.txt", "A.txt\r\n\xB3\xAA.txt\r\nc.txt\r\n"));
  ASSERT_EQ(choices, std::vector<ui::FileChoice>{ui::FileChoice::kNameList});
  EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
  // The bytes B3 AA are not valid UTF-8 and still arrive as they stand in the file. Neither the
  // CRs nor the final line break end up in a name, and c.txt, equal to its title, gets no status.
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"A.txt", "\xB3\xAA.txt", "c.txt"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "Ready", ""}));
  EXPECT_EQ(Status(), QStringLiteral("Import New Names"));
}

TEST_F(NamesTextDialogTest, ImportByPathListsTheLinesThatNameNoRow) {
  AddFiles({"/names/a.txt", "/names/b.txt", "/names/c.txt"});
  Row(0).SetNewName("kept.txt");
  Row(0).SetStatus(RowStatus::kReady);
  // A tab in the first line selects the form "path, tab, new name", where rows are found by path:
  // the file names c.txt before b.txt. Row 0 is not named at all and keeps its earlier rename.
  std::string list = "/names/c.txt\tC.txt\n";
  for (int i = 1; i <= 7; ++i)
    list += "/gone/" + std::to_string(i) + "\tx\n";
  list += "/names/b.txt\tB.txt\n";
  Import(dir.WriteFile("names.tsv", list));
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"kept.txt", "B.txt", "C.txt"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "Ready", "Ready"}));
  EXPECT_EQ(Status(), QStringLiteral("Import New Names - 7 lines name no row"));
  EXPECT_EQ(told,
            QStringList{QStringLiteral("7줄은 목록의 어느 항목도 가리키지 않아 건너뛰었습니다:\n"
                                       "2번째 줄: /gone/1\n3번째 줄: /gone/2\n"
                                       "4번째 줄: /gone/3\n5번째 줄: /gone/4\n"
                                       "6번째 줄: /gone/5\n외 2줄")});

  told.clear();
  Import(dir.WriteFile("none.tsv", "/gone\tx\n"));
  EXPECT_EQ(told, QStringList{QStringLiteral("어느 줄도 목록의 항목을 가리키지 않아 바뀐 것이 "
                                             "없습니다:\n1번째 줄: /gone")});
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"kept.txt", "B.txt", "C.txt"}));
}

TEST_F(NamesTextDialogTest, AnImportRefusedChangesNothingAndSaysWhy) {
  AddFiles({"/names/a.txt", "/names/b.txt"});
  Row(0).SetNewName("kept.txt");
  Row(0).SetStatus(RowStatus::kReady);
  const std::string sparse = dir / "huge.txt";
  {
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // ftruncate gives the file a size one byte over the limit without writing any data, so the
    // case costs neither time nor disk space.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kNameListMaxBytes + 1)), 0);
    ::close(fd);
  }
  const std::string fifo = dir / "pipe";
  // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
  // here, so a plain blocking open would never finish the import.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* what;
    std::string path;
    QString told;
    QString status;
  } cases[] = {
      {"a line too many", dir.WriteFile("three.txt", "x\ny\nz\n"),
       QStringLiteral("새 이름을 가져오지 않았습니다.\n줄 수(3)가 목록의 항목 수(2)와 다릅니다."),
       QStringLiteral("Import New Names - nothing changed: 3 lines for 2 rows")},
      {"a tab line without a tab", dir.WriteFile("tabs.txt", "/names/a.txt\tx\n/names/b.txt\n"),
       QStringLiteral("새 이름을 가져오지 않았습니다.\n2번째 줄에 탭이 없습니다. 첫 줄에 탭이 "
                      "있으면 모든 줄이 \"원래 경로<탭>새 이름\"이어야 합니다."),
       QStringLiteral("Import New Names - nothing changed: line 2 has no tab after a path")},
      {"a named pipe, refused without waiting for a writer", fifo,
       QStringLiteral("목록 파일을 읽을 수 없습니다: 내 소유의 일반 파일만 읽습니다 (링크, "
                      "파이프, 장치, 다른 사용자의 파일은 읽지 않습니다)."),
       QStringLiteral("Import New Names - nothing changed: not a regular file of your own")},
      {"a file over the limit", sparse, QStringLiteral("목록 파일이 256메가바이트보다 큽니다."),
       QStringLiteral("Import New Names - nothing changed: larger than 256 MiB")},
      {"an empty file", dir.WriteFile("empty.txt", ""),
       QStringLiteral("새 이름을 가져오지 않았습니다.\n줄 수(0)가 목록의 항목 수(2)와 다릅니다."),
       QStringLiteral("Import New Names - nothing changed: 0 lines for 2 rows")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    Import(c.path);
    EXPECT_EQ(told, QStringList{c.told});
    EXPECT_EQ(Status(), c.status);
    // All cases share the same two rows, so one that changed anything would fail here and not pass
    // unnoticed into the next. The empty file counts as 0 lines, not as one empty line.
    EXPECT_EQ(NewNames(), (std::vector<std::string>{"kept.txt", "b.txt"}));
    EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", ""}));
  }

  // A file dialog closed without a choice reads nothing.
  told.clear();
  chosen.clear();
  // Triggered directly and not through Import(), which would put a path into `chosen` and wait.
  // importing() has to be false at once.
  form().importNamesAction->trigger();
  EXPECT_FALSE(dialog().importing());
  EXPECT_TRUE(told.isEmpty());
}

TEST_F(NamesTextDialogTest, TheWindowAnswersWhileAListIsRead) {
  // The list is read on a thread of its own; the window's thread takes events meanwhile
  // and the result arrives through them.
  AddFiles({"/names/a.txt"});
  chosen = {QFile::decodeName(QByteArray::fromStdString(dir.WriteFile("one.txt", "b.txt\n")))};
  form().importNamesAction->trigger();
  // No events have been processed since the trigger, so the result cannot have been delivered yet,
  // however fast the file was read. This makes the check independent of timing.
  EXPECT_TRUE(dialog().importing());
  EXPECT_EQ(Status(), QStringLiteral("Reading the name list...Please wait"));
  // A second import while the first is read starts nothing.
  form().importNamesAction->trigger();
  // Still one choice: the second trigger is turned away before it even asks for a file.
  EXPECT_EQ(choices.size(), 1u);
  EXPECT_TRUE(PumpUntil([this] { return !dialog().importing(); }));
  WaitIdle();
  EXPECT_EQ(NewNames(), std::vector<std::string>{"b.txt"});
}

TEST_F(NamesTextDialogTest, TheDialogInEnglish) {
  form().englishAction->trigger();
  AddFiles({"/names/a.txt"});
  Edit({[](ui::NamesTextDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit New Names as Text"));
    EXPECT_EQ(d.okButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(d.positionLabel->text(), QStringLiteral("Line 1 of 1 (rows: 1)"));
    // The text has an empty second line and a final break that adds no line. That makes two lines
    // for one row, but the empty line is reported, not the wrong count.
    d.namesEdit->setPlainText(QStringLiteral("x\n\n"));
    d.okButton->click();
    EXPECT_EQ(d.problemLabel->text(), QStringLiteral("Line 2 is empty."));
    d.cancelButton->click();
  }});
  EXPECT_EQ(form().editNamesAsTextAction->text(), QStringLiteral("Edit New Names as &Text..."));
  EXPECT_EQ(form().importNamesAction->text(), QStringLiteral("&Import New Names..."));
}

}  // namespace
}  // namespace tamsor::test
