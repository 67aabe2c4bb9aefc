// Manual renaming: the walk over the selected rows, driven from inside each showing
// of the modal dialog.
#include "ui/manual_rename_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <deque>

#include "tests/support/listed_rows.h"
#include "tests/support/window_driver.h"
#include "tests/ui/window_fixture.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"
#include "ui/text_codec.h"

namespace tamsor::test {
namespace {

using Action = std::function<void(ui::ManualRenameDialog&)>;

// The two menu entries that start the walk: the list's right-click menu and the Edit menu.
using Command = std::function<void(ui::MainWindow&)>;
// Firing the QAction itself runs the command without opening a popup menu, so Walk can treat each
// way of starting alike.
const Command kFromListMenu = [](ui::MainWindow& w) { w.listManualRenameAction->trigger(); };
const Command kFromEditMenu = [](ui::MainWindow& w) { w.manualRenameAction->trigger(); };
// F2, the desktop's key for renaming, pressed in the list as a user does.
const Command kFromF2 = [](ui::MainWindow& w) {
  // Qt matches a window's shortcut only while that window is active, so activation and list focus
  // have to come before the key click.
  QApplication::setActiveWindow(&w);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
  w.fileList->setFocus();
  QTest::keyClick(w.fileList, Qt::Key_F2);
};

// What one showing of the dialog displayed.
struct Shown {
  std::string row;  // title of the row shown, as bytes
  // Text as displayed: bytes that do not decode in the current code page are already lost here,
  // while the title above keeps them.
  QString currentName, newName, counter;
};

// What the dialog shows when a step runs in it.
Shown Showing(const ui::ManualRenameDialog& dialog, const Workspace& workspace) {
  // ShownRow() is an optional index into the workspace's list. With no row shown the title becomes
  // "(none)", so a comparison fails instead of an empty optional being dereferenced.
  return {dialog.ShownRow() ? std::string(workspace.fileList.at(*dialog.ShownRow()).title())
                            : std::string("(none)"),
          dialog.currentNameEdit->text(), dialog.newNameEdit->text(), dialog.counterLabel->text()};
}

// Replaces the whole text in one go and confirms it. The text is captured by value because the
// action runs later, inside a showing, when the caller's argument may be gone.
Action Type(const QString& text) {
  return [text](ui::ManualRenameDialog& d) {
    d.newNameEdit->setText(text);
    d.okButton->click();
  };
}
const Action kConfirm = [](ui::ManualRenameDialog& d) { d.okButton->click(); };
// Leaves the shown row as it was and lets the walk go on, whereas kStop ends the walk for the
// remaining rows too.
const Action kSkip = [](ui::ManualRenameDialog& d) { d.skipButton->click(); };
const Action kStop = [](ui::ManualRenameDialog& d) { d.stopButton->click(); };

// A test lists rows with AddRows, picks some with Select, scripts the showings through Walk and
// then reads the outcome back through Row. Nothing is applied to disk; only the new names and
// statuses in the list change.
class ManualRenameDialogTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // The code page is set by a free function, not on the window, and one test below ends with
    // CP949. Setting it before each test keeps that from leaking into the next.
    ui::SetDisplayCodePage(CodePage::kUtf8);
  }

  ui::ManualRenameDialog& dialog() { return *form().manualRenameDialog(); }

  // Rows a0.txt .. a<n-1>.txt.
  void AddRows(int n) {
    std::vector<std::string> paths;
    // No files are created for these paths. Row i holds a<i>.txt, so in a fresh window the row
    // index and the number in the title agree.
    for (int i = 0; i < n; ++i)
      paths.push_back("/manual/a" + std::to_string(i) + ".txt");
    AddFiles(paths);
  }

  void Select(std::initializer_list<int> rows) {
    QItemSelectionModel* selection = form().fileList->selectionModel();
    selection->clearSelection();
    for (int row : rows) {
      // The Select flag adds to what is already selected, which is why the old selection is
      // cleared first; Rows extends the one index to the full row. An empty list leaves nothing
      // selected.
      selection->select(form().model().index(row, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }

  // Runs the walk from the given menu command with `actions`, one per showing, and
  // says what each showing displayed. A showing with no action left is closed by the
  // skip button and counted, so a faulty walk ends and fails instead of hanging.
  std::vector<Shown> Walk(std::deque<Action> actions, const Command& command = kFromListMenu) {
    std::vector<Shown> shown;
    std::deque<Action> steps;
    for (Action& action : actions) {
      // The wrapper records the showing before the action runs, since the action may change the
      // text or close the dialog. Moving from `actions` is fine because Walk owns its copy.
      steps.push_back([this, &shown, action = std::move(action)](ui::ManualRenameDialog& d) {
        shown.push_back(Showing(d, workspace()));
        action(d);
      });
    }
    // The steps refer to the local `shown`, so they must all run before this call returns.
    const ModalOutcome outcome = ActInModal(
        dialog(), [&] { command(form()); }, std::move(steps),
        [this, &shown](ui::ManualRenameDialog& d) {
          // A surplus showing is recorded as well, so the returned vector counts every showing,
          // scripted or not.
          shown.push_back(Showing(d, workspace()));
          kSkip(d);
        });
    // Only surplus showings fail here. A walk that ends early leaves actions unused, which a
    // caller notices by the size of the returned vector.
    EXPECT_EQ(outcome.unscripted, 0) << "the dialog was shown more often than expected";
    EXPECT_FALSE(dialog().isVisible());
    // Between walks: not stopped, counter at 0.
    EXPECT_FALSE(dialog().WalkStopped());
    EXPECT_EQ(dialog().counterProgress->value(), 0);
    return shown;
  }

  // Returned by value, yet it works as a handle: SetNewName and SetStatus on it change the listed
  // row itself.
  FileList::Row Row(std::size_t i) { return workspace().fileList.at(i); }
};

TEST_F(ManualRenameDialogTest, WalksSelectedRowsInListOrderWithCounter) {
  AddRows(9);
  Row(4).SetNewName("previewed.txt");
  Row(4).SetStatus(tamsor::RowStatus::kReady);
  // The lines above edit the list directly, past the window, so the window has to be told before
  // it is used again.
  form().RowsEdited();
  Select({7, 1, 4});  // selection order does not matter
  const auto shown = Walk({Type(QStringLiteral("first.txt")), kConfirm, kSkip});
  ASSERT_EQ(shown.size(), 3u);
  const char* titles[] = {"a1.txt", "a4.txt", "a7.txt"};
  const char* newNames[] = {"a1.txt", "previewed.txt", "a7.txt"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shown[i].row, titles[i]);
    EXPECT_EQ(shown[i].currentName, QString::fromLatin1(titles[i]));
    EXPECT_EQ(shown[i].newName, QString::fromLatin1(newNames[i]));
    // The counter gives the rows finished before this one: 0 / 3, 1 / 3, then 2 / 3.
    EXPECT_EQ(shown[i].counter, QStringLiteral("File count : %1 / 3").arg(i));
  }
  EXPECT_EQ(Row(1).newName(), "first.txt");
  EXPECT_EQ(Row(1).statusText(), "Ready");
  EXPECT_EQ(CellText(1, 1), QStringLiteral("first.txt"));  // the view shows it
  EXPECT_EQ(Row(4).newName(), "previewed.txt");            // confirmed as shown: Ready again
  EXPECT_EQ(Row(4).statusText(), "Ready");
  EXPECT_EQ(Row(7).newName(), "a7.txt");
  EXPECT_EQ(Row(7).statusText(), "");
  // Rows outside the selection keep the new name they were listed with, which equals their title.
  for (int i : {0, 2, 3, 5, 6, 8})
    EXPECT_EQ(Row(i).newName(), Row(i).title());
  EXPECT_EQ(dialog().ShownRow(), std::nullopt);
}

TEST_F(ManualRenameDialogTest, StopOnSecondRowKeepsFirstChangeAndNextWalkStartsOver) {
  AddRows(9);
  Select({1, 4, 7});
  auto shown = Walk({Type(QStringLiteral("first.txt")),
                     [](ui::ManualRenameDialog& d) {
                       // Text typed before stopping must be dropped, so row 4 is expected to keep
                       // a4.txt and an empty status.
                       d.newNameEdit->setText(QStringLiteral("never.txt"));
                       d.stopButton->click();
                     }},
                    kFromEditMenu);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(Row(1).newName(), "first.txt");
  EXPECT_EQ(Row(4).newName(), "a4.txt");
  EXPECT_EQ(Row(4).statusText(), "");
  EXPECT_EQ(Row(7).newName(), "a7.txt");

  // The selection has not been touched since the first walk, so this one covers the same three
  // rows. It begins again at row 1 with the counter at 0 and offers the earlier first.txt as the
  // new name.
  shown = Walk({kSkip, kSkip, kSkip});
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].row, "a1.txt");
  EXPECT_EQ(shown[0].newName, QStringLiteral("first.txt"));
  EXPECT_EQ(shown[0].counter, QStringLiteral("File count : 0 / 3"));
}

TEST_F(ManualRenameDialogTest, EscapeStopsWhileCloseBoxAndSkipMoveOn) {
  struct Case {
    const char* name;
    Action leave;
    // 2 means the walk moved on to the second row, where the trailing kSkip is used; 1 means it
    // ended at the first and kSkip never ran.
    std::size_t showings;
  };
  const Case cases[] = {
      {"skip button", kSkip, 2},
      {"close box", [](ui::ManualRenameDialog& d) { d.close(); }, 2},
      {"escape",
       [](ui::ManualRenameDialog& d) {
         // Sent straight to the dialog, so the result does not depend on which widget has the
         // keyboard focus.
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(&d, &escape);
       },
       1},
      {"cancel button", kStop, 1},
  };
  AddRows(2);
  Select({0, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shown = Walk({[&c](ui::ManualRenameDialog& d) {
                               // Something is typed first to show that each of these ways out
                               // discards it. Row 0 therefore stays unchanged and can serve the
                               // next case.
                               d.newNameEdit->setText(QStringLiteral("typed.txt"));
                               c.leave(d);
                             },
                             kSkip});
    EXPECT_EQ(shown.size(), c.showings);
    EXPECT_EQ(Row(0).newName(), "a0.txt");
    EXPECT_EQ(Row(0).statusText(), "");
  }
}

TEST_F(ManualRenameDialogTest, ConfirmComparesWithTitleByteForByte) {
  struct Case {
    const char* name;
    std::string newName, status;   // before
    std::optional<QString> typed;  // nothing: confirmed as shown
    std::string expectedName, expectedStatus;
  };
  // A confirmed name equal to the title changes nothing, not even an existing preview: with b.txt
  // previewed, typing a0.txt leaves b.txt and Ready. A name that differs from the title in any
  // byte is stored and the row becomes Ready, whatever its status was.
  const Case cases[] = {
      {"unchanged name equal to title", "a0.txt", "Success", {}, "a0.txt", "Success"},
      {"typed back to the title keeps a preview", "b.txt", "Ready", QStringLiteral("a0.txt"),
       "b.txt", "Ready"},
      {"a failed row confirmed is Ready again", "b.txt", "Fail", {}, "b.txt", "Ready"},
      {"case counts", "a0.txt", "", QStringLiteral("A0.txt"), "A0.txt", "Ready"},
      {"empty is accepted", "a0.txt", "", QString(), "", "Ready"},
      {"Korean text as UTF-8 bytes", "a0.txt", "", QStringLiteral("사진.txt"),
       "\xEC\x82\xAC\xEC\xA7\x84.txt", "Ready"},
  };
  AddRows(1);
  Select({0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Row(0).SetNewName(c.newName);
    Row(0).SetStatus(test::StatusOfText(c.status));
    form().RowsEdited();
    // An empty optional confirms the text untouched, while an optional holding an empty QString
    // clears the name first. The two must not be confused.
    Walk({c.typed ? Type(*c.typed) : kConfirm});
    EXPECT_EQ(Row(0).newName(), c.expectedName);
    EXPECT_EQ(Row(0).statusText(), c.expectedStatus);
    EXPECT_EQ(Row(0).title(), "a0.txt");
  }
}

TEST_F(ManualRenameDialogTest, NameConfirmedUnchangedKeepsItsInvalidBytes) {
  const std::string title = "\xB0\xA1.txt";  // CP949 bytes, not UTF-8
  AddFiles({"/manual/" + title, "/manual/b.txt"});
  ASSERT_EQ(Row(0).title(), title);
  const std::string previewed = "\xB0\xA1_v2.txt";
  // Differs from the title b.txt, so confirming it must set Ready, unlike row 0, whose new name
  // equals its title.
  Row(1).SetNewName(previewed);
  form().RowsEdited();
  Select({0, 1});
  const auto shown = Walk({kConfirm, kConfirm});
  ASSERT_EQ(shown.size(), 2u);
  // The replacement character proves that the displayed text can no longer yield the original
  // bytes, so the name has to come from the row.
  EXPECT_TRUE(shown[0].currentName.contains(QChar::ReplacementCharacter));
  EXPECT_EQ(Row(0).newName(), title);  // not the re-encoded U+FFFD text
  EXPECT_EQ(Row(0).statusText(), "");
  EXPECT_EQ(Row(1).newName(), previewed);
  EXPECT_EQ(Row(1).statusText(), "Ready");
}

// Typing into part of a name keeps every byte of the rest, also the bytes that are not
// text in the code page the names are shown in; what was typed is encoded in it.
TEST_F(ManualRenameDialogTest, AnEditKeepsEveryByteItDoesNotTouch) {
  enum class Where { kStart, kBeforeExtension, kEnd };
  struct Case {
    const char* what;
    CodePage codePage;
    std::string name;
    Where where;
    QString typed;
    std::string expected;
  };
  // The typed part is encoded in the displayed code page: 사본 becomes EC 82 AC EB B3 B8 under
  // UTF-8, 다 becomes B4 D9 under CP949. The bytes on either side of it stay as they were, even a
  // lone lead byte such as the B0 before a space.
  const Case cases[] = {
      {"CP949 bytes shown as UTF-8, at the start", CodePage::kUtf8, "\xB0\xA1.txt", Where::kStart,
       QStringLiteral("x"), "x\xB0\xA1.txt"},
      {"CP949 bytes shown as UTF-8, in the middle", CodePage::kUtf8, "\xB0\xA1.txt",
       Where::kBeforeExtension, QStringLiteral("_v2"), "\xB0\xA1_v2.txt"},
      {"CP949 bytes shown as UTF-8, at the end", CodePage::kUtf8, "\xB0\xA1.txt", Where::kEnd,
       QStringLiteral("x"), "\xB0\xA1.txtx"},
      {"stray bytes around a space", CodePage::kUtf8, "\xE9 \xB0\xA1", Where::kEnd,
       QStringLiteral("!"), "\xE9 \xB0\xA1!"},
      {"UTF-8 text and stray bytes", CodePage::kUtf8, "\xEC\x82\xAC\xFF\x80.jpg",
       Where::kBeforeExtension, QStringLiteral(" 사본"),
       "\xEC\x82\xAC\xFF\x80 \xEC\x82\xAC\xEB\xB3\xB8.jpg"},
      {"an encoded surrogate", CodePage::kUtf8, "\xED\xA0\x80.txt", Where::kStart,
       QStringLiteral("a"), "a\xED\xA0\x80.txt"},
      {"CP949 with stray bytes, in the middle", CodePage::kCp949, "\xB0\xA1\x80\xB3\xAA\xFF.txt",
       Where::kBeforeExtension, QStringLiteral("다"), "\xB0\xA1\x80\xB3\xAA\xFF\xB4\xD9.txt"},
      {"CP949, a lead byte before a space, at the start", CodePage::kCp949, "\xB0 \xB0\xA1",
       Where::kStart, QStringLiteral("가"), "\xB0\xA1\xB0 \xB0\xA1"},
      {"CP949, a lead byte at the end", CodePage::kCp949, "\xB0\xA1\xB0", Where::kEnd,
       QStringLiteral("x"), "\xB0\xA1\xB0x"},
      {"UTF-8 bytes shown as CP949", CodePage::kCp949, "\xEC\x82\xAC\xEC\xA7\x84.jpg", Where::kEnd,
       QStringLiteral("~"), "\xEC\x82\xAC\xEC\xA7\x84.jpg~"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    ui::SetDisplayCodePage(c.codePage);
    // Several cases share a name, and a path already listed adds no row. The numbered folder makes
    // each path unique, so case i lands in row i.
    AddFiles({"/manual/" + std::to_string(i) + "/" + c.name});  // a row of its own
    const FileList::Row row = Row(i);
    ASSERT_EQ(row.title(), c.name);
    Select({static_cast<int>(i)});

    Walk({kConfirm});  // confirmed as shown: the title, byte for byte
    EXPECT_EQ(row.newName(), c.name);
    EXPECT_EQ(row.statusText(), "");

    Walk({[&c](ui::ManualRenameDialog& d) {
      const QString shown = d.newNameEdit->text();
      // Positions count displayed characters, not bytes: 사 is one character but three bytes. Each
      // kBeforeExtension case has a dot, so lastIndexOf finds one. Setting the position also
      // clears any selection, which insert() would otherwise replace.
      d.newNameEdit->setCursorPosition(c.where == Where::kStart ? 0
                                       : c.where == Where::kEnd ? shown.size()
                                                                : shown.lastIndexOf(u'.'));
      // Unlike setText, this leaves the text around the cursor alone, as typing does.
      d.newNameEdit->insert(c.typed);
      d.okButton->click();
    }});
    EXPECT_EQ(row.newName(), c.expected);
    EXPECT_EQ(row.statusText(), "Ready");
  }
}

TEST_F(ManualRenameDialogTest, F2InTheListWalksTheSelectedRowsLikeTheMenus) {
  AddRows(4);
  Select({2, 0});
  EXPECT_EQ(form().manualRenameAction->shortcut(), QKeySequence(Qt::Key_F2));
  const auto shown = Walk({Type(QStringLiteral("first.txt")), kConfirm}, kFromF2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].row, "a0.txt");
  EXPECT_EQ(shown[1].row, "a2.txt");
  EXPECT_EQ(Row(0).newName(), "first.txt");
  // The list keeps its own use of F2 for nothing: its cells are never edited in place.
  EXPECT_EQ(form().fileList->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(ManualRenameDialogTest, NothingSelectedShowsNothing) {
  AddRows(3);
  Select({});
  // With no actions scripted, any showing would be counted as unscripted and would also make the
  // returned vector non-empty.
  for (auto command : {kFromListMenu, kFromEditMenu, kFromF2}) {
    EXPECT_TRUE(Walk({}, command).empty());
  }
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(Row(i).newName(), Row(i).title());
}

TEST_F(ManualRenameDialogTest, DialogLayout) {
  AddRows(1);
  Select({0});
  // The checks run inside a showing because focus and button positions are settled only once the
  // dialog is up.
  Walk({[](ui::ManualRenameDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("수동 변경"));
    EXPECT_EQ(d.okButton->text(), QStringLiteral("확인"));
    EXPECT_EQ(d.skipButton->text(), QStringLiteral("건너뛰기"));
    EXPECT_EQ(d.stopButton->text(), QStringLiteral("취소"));
    // Positions are mapped to the dialog so that buttons with different parent widgets would still
    // compare correctly.
    const auto x = [&d](QWidget* w) { return w->mapTo(&d, QPoint(0, 0)).x(); };
    EXPECT_LT(x(d.okButton), x(d.skipButton));
    EXPECT_LT(x(d.skipButton), x(d.stopButton));
    EXPECT_EQ(d.selectedFileGroup->title(), QStringLiteral("선택된 파일"));
    EXPECT_EQ(d.currentNameLabel->text(), QStringLiteral("실제 파일명"));
    EXPECT_EQ(d.newNameLabel->text(), QStringLiteral("수동 변경 : "));
    EXPECT_TRUE(d.currentNameEdit->isReadOnly());
    EXPECT_FALSE(d.newNameEdit->isReadOnly());
    EXPECT_EQ(d.focusWidget(), d.newNameEdit);
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "a fixed-size dialog";
    // The step has to leave the dialog itself; with one row selected, skipping also ends the walk.
    d.skipButton->click();
  }});
}

}  // namespace
}  // namespace tamsor::test
