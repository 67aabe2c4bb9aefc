// The add-text dialog opened by the main window's commands, driven from inside its
// modal loop: what it shows, what it remembers, and what its OK starts.
#include "ui/add_text_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <ctime>

#include "operations/operation_table.h"
#include "tests/support/photo_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_driver.h"
#include "tests/ui/window_fixture.h"
#include "transforms/add_text.h"
#include "ui/main_window.h"
#include "ui/settings.h"
#include "ui/status_line.h"

namespace tamsor::test {
namespace {

using Command = std::function<void(ui::MainWindow&)>;

// The three commands that open the dialog.
const Command kHead = [](ui::MainWindow& w) { w.OpenAddText(OperationCode::kPreviewAddHead); };
const Command kTail = [](ui::MainWindow& w) { w.OpenAddText(OperationCode::kPreviewAddTail); };
const Command kDate = [](ui::MainWindow& w) { w.OpenAddText(OperationCode::kPreviewAddDate); };

std::string LocalDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

class AddTextDialogTest : public WindowFixture {
 protected:
  // The remembered text lives as long as the windows; each test has windows of its own.
  ui::AddTextDialog& dialog() { return *form().addTextDialog(); }

  // Runs `command` (which shows the dialog modally) and `whileShown` inside the
  // dialog's loop; `whileShown` must close the dialog. Returns the dialog's result,
  // or -1 if a guard had to close it. Waits for the started operation afterwards.
  int Open(Command command, const std::function<void(ui::AddTextDialog&)>& whileShown) {
    const ModalOutcome shown = ActInModal(dialog(), [&] { command(form()); }, {whileShown});
    EXPECT_EQ(shown.stepsRun, 1);
    EXPECT_FALSE(dialog().isVisible());
    WaitIdle();
    return shown.result();
  }

  // Opens the dialog, types `text` and presses OK.
  void Start(Command command, const QString& text) {
    EXPECT_EQ(Open(command,
                   [&](ui::AddTextDialog& d) {
                     d.addedTextEdit->setText(text);
                     d.okButton->click();
                   }),
              QDialog::Accepted);
  }

  std::string NewName(std::size_t row) {
    return std::string(workspace().fileList.at(row).newName());
  }
  QString Status() { return form().statusLabel->text(); }
};

TEST_F(AddTextDialogTest, EachCommandShowsItsCaptionAndOkStartsIt) {
  AddFiles({"/each/a.txt"});
  struct Case {
    Command command;
    QString caption;
    bool boxShown;
    std::string newName;  // after "X" is typed and OK pressed
    QString status;
  };
  const Case cases[] = {
      {[](ui::MainWindow& w) { w.commandButtons[4]->click(); }, QStringLiteral("말머리 추가"), true,
       "Xa.txt", QStringLiteral("[HEAD] Add FileName")},
      {[](ui::MainWindow& w) { w.addHeadAction->trigger(); }, QStringLiteral("말머리 추가"), true,
       "Xa.txt", QStringLiteral("[HEAD] Add FileName")},
      {[](ui::MainWindow& w) { w.commandButtons[5]->click(); }, QStringLiteral("꼬리말 추가"), true,
       "aX.txt", QStringLiteral("Add FileName [TAIL]")},
      {[](ui::MainWindow& w) { w.addTailAction->trigger(); }, QStringLiteral("꼬리말 추가"), true,
       "aX.txt", QStringLiteral("Add FileName [TAIL]")},
      {[](ui::MainWindow& w) { w.commandButtons[6]->click(); }, QStringLiteral("오늘 날짜 추가"),
       false, "aX.txt", QStringLiteral("Add date today")},
      {[](ui::MainWindow& w) { w.addDateAction->trigger(); }, QStringLiteral("오늘 날짜 추가"),
       false, "aX.txt", QStringLiteral("Add date today")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    form().statusLine().SetStatusText("before", false);
    workspace().fileList[0].SetNewName("a.txt");
    const int result = Open(c.command, [&](ui::AddTextDialog& d) {
      EXPECT_EQ(d.windowTitle(), c.caption);
      EXPECT_EQ(d.recallCheck->isVisible(), c.boxShown);
      EXPECT_EQ(d.dateSourceCombo->isVisible(), !c.boxShown);  // in the box's place
      EXPECT_EQ(d.addedTextLabel->text(), QStringLiteral("추가할  내용 :"));
      EXPECT_EQ(d.okButton->text(), QStringLiteral("확인"));
      EXPECT_EQ(d.cancelButton->text(), QStringLiteral("취소"));
      EXPECT_EQ(d.recallCheck->text(), QStringLiteral("이전 추가 내용 읽기"));
      EXPECT_EQ(d.focusWidget(), d.addedTextEdit);
      EXPECT_TRUE(d.okButton->isDefault());
      d.addedTextEdit->setText(QStringLiteral("X"));
      d.okButton->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(NewName(0), c.newName);
    EXPECT_EQ(Status(), c.status);
  }
}

TEST_F(AddTextDialogTest, RecallsTheLastStartedHeadOrTailText) {
  AddFiles({"/recall/a.txt"});
  // The first dialog of a run: ticking recalls nothing.
  Open(kHead, [](ui::AddTextDialog& d) {
    EXPECT_FALSE(d.recallCheck->isChecked());
    EXPECT_EQ(d.addedTextEdit->text(), QString());
    d.recallCheck->click();
    EXPECT_TRUE(d.recallCheck->isChecked());
    EXPECT_EQ(d.addedTextEdit->text(), QString());
    d.addedTextEdit->setText(QStringLiteral("abc"));
    d.okButton->click();
  });
  EXPECT_EQ(NewName(0), "abca.txt");
  EXPECT_EQ(Status(), QStringLiteral("[HEAD] Add FileName"));
  EXPECT_EQ(dialog().RememberedText(), "abc");

  // The tick stays, so the tail dialog opens with the head's text; Cancel keeps nothing.
  Open(kTail, [](ui::AddTextDialog& d) {
    EXPECT_TRUE(d.recallCheck->isChecked());
    EXPECT_EQ(d.addedTextEdit->text(), QStringLiteral("abc"));
    d.addedTextEdit->setText(QStringLiteral("typed"));
    d.cancelButton->click();
  });
  EXPECT_EQ(dialog().RememberedText(), "abc");
  EXPECT_EQ(NewName(0), "abca.txt");

  // Unticking empties the field, typed text included; ticking again brings "abc" back.
  Open(kTail, [](ui::AddTextDialog& d) {
    EXPECT_EQ(d.addedTextEdit->text(), QStringLiteral("abc"));
    d.addedTextEdit->setText(QStringLiteral("typed"));
    d.recallCheck->click();
    EXPECT_EQ(d.addedTextEdit->text(), QString());
    d.addedTextEdit->setText(QStringLiteral("typed again"));
    d.recallCheck->click();
    EXPECT_EQ(d.addedTextEdit->text(), QStringLiteral("abc"));
    d.addedTextEdit->setText(QStringLiteral("_t"));
    d.okButton->click();
  });
  EXPECT_EQ(NewName(0), "abca_t.txt");
  EXPECT_EQ(Status(), QStringLiteral("Add FileName [TAIL]"));
  EXPECT_EQ(dialog().RememberedText(), "_t");

  // Unticked, the next dialog opens empty whatever is remembered.
  Open(kHead, [](ui::AddTextDialog& d) {
    d.recallCheck->click();
    d.cancelButton->click();
  });
  Open(kHead, [](ui::AddTextDialog& d) {
    EXPECT_FALSE(d.recallCheck->isChecked());
    EXPECT_EQ(d.addedTextEdit->text(), QString());
    d.cancelButton->click();
  });
}

TEST_F(AddTextDialogTest, DateIsProposedEditableAndNeverRemembered) {
  AddFiles({"/date/a.txt", "/date/README"});
  Start(kHead, QStringLiteral("h_"));
  // Ticked before the date dialog: the tick survives it, hidden.
  Open(kHead, [](ui::AddTextDialog& d) {
    d.recallCheck->click();
    d.cancelButton->click();
  });

  const std::string before = LocalDateText();
  std::string shown;
  Open(kDate, [&](ui::AddTextDialog& d) {
    shown = d.AddedTextNow();
    EXPECT_FALSE(d.recallCheck->isVisible());
    d.okButton->click();  // as proposed
  });
  const std::string after = LocalDateText();
  EXPECT_TRUE(shown == before || shown == after) << shown;
  EXPECT_EQ(NewName(0), "h_a" + shown + ".txt");
  EXPECT_EQ(NewName(1), "h_README" + shown);
  EXPECT_EQ(Status(), QStringLiteral("Add date today"));
  EXPECT_EQ(dialog().RememberedText(), "h_");

  Open(kDate, [&](ui::AddTextDialog& d) {
    d.addedTextEdit->setText(QStringLiteral("_edited"));
    d.okButton->click();
  });
  EXPECT_EQ(NewName(0), "h_a" + shown + "_edited.txt");
  EXPECT_EQ(dialog().RememberedText(), "h_");

  // Back to head: the box shows again, still ticked, with the head text.
  Open(kHead, [](ui::AddTextDialog& d) {
    EXPECT_TRUE(d.recallCheck->isVisible());
    EXPECT_TRUE(d.recallCheck->isChecked());
    EXPECT_EQ(d.addedTextEdit->text(), QStringLiteral("h_"));
    d.cancelButton->click();
  });
}

TEST_F(AddTextDialogTest, OperationEndingWhileOpenDoesNotChangeWhatOkStarts) {
  AddFiles({"/pending/a.txt"});
  // Numbering is started and still waits for the window's thread when the head
  // dialog opens; it runs inside the dialog's loop.
  ASSERT_TRUE(workspace().runner.TryRun({OperationCode::kPreviewNumbering}));
  Open(kHead, [this](ui::AddTextDialog& d) {
    ASSERT_TRUE(PumpUntil([this] { return !workspace().runner.busy(); }));
    EXPECT_EQ(NewName(0), "1_a.txt");
    d.addedTextEdit->setText(QStringLiteral("H_"));
    d.okButton->click();
  });
  EXPECT_EQ(NewName(0), "H_1_a.txt");  // the head, not Apply: nothing renamed
  EXPECT_EQ(workspace().fileList[0].statusText(), "Ready");
  EXPECT_EQ(Status(), QStringLiteral("[HEAD] Add FileName"));
  EXPECT_EQ(dialog().RememberedText(), "H_");
}

TEST_F(AddTextDialogTest, OkWhileBusyClosesAndStartsNothing) {
  AddFiles({"/busy/a.txt"});
  form().statusLine().SetStatusText("before", false);
  dialog().Remember("kept");
  const int result = Open(kTail, [this](ui::AddTextDialog& d) {
    d.addedTextEdit->setText(QStringLiteral("_x"));
    // A pattern run without a pattern: its worker waits for this thread, so the runner
    // is busy when OK is pressed, and once it runs it changes nothing.
    ASSERT_TRUE(workspace().runner.TryRun({OperationCode::kPreviewRegexReplace}));
    d.okButton->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(NewName(0), "a.txt");
  EXPECT_EQ(dialog().RememberedText(), "kept");
  EXPECT_EQ(Status(), QStringLiteral("before"));
}

TEST_F(AddTextDialogTest, EscapeAndCloseBoxCancel) {
  AddFiles({"/cancel/a.txt"});
  const std::function<void(ui::AddTextDialog&)> ways[] = {
      [](ui::AddTextDialog& d) {
        d.addedTextEdit->setText(QStringLiteral("x"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&d, &escape);
      },
      [](ui::AddTextDialog& d) {
        d.addedTextEdit->setText(QStringLiteral("x"));
        d.close();
      },
  };
  for (const auto& way : ways) {
    EXPECT_EQ(Open(kHead, way), QDialog::Rejected);
  }
  EXPECT_EQ(NewName(0), "a.txt");
  EXPECT_EQ(dialog().RememberedText(), "");
}

// The previews read the field of the dialog itself, as bytes, not a copy kept elsewhere.
TEST_F(AddTextDialogTest, ThePreviewsReadTheFieldOfTheDialog) {
  EXPECT_EQ(workspace().addedText, static_cast<const AddedTextSource*>(&dialog()));
  dialog().addedTextEdit->setText(QStringLiteral("사진_"));
  EXPECT_EQ(workspace().addedText->AddedTextNow(), "\xEC\x82\xAC\xEC\xA7\x84_");
}

// Picks the date's source as a user does, with the arrow keys on the list of sources:
// 0 "오늘 날짜", 1 "수정한 날짜", 2 "촬영 날짜".
void PickSource(ui::AddTextDialog& d, int index) {
  d.dateSourceCombo->setFocus();
  while (d.dateSourceCombo->currentIndex() < index)
    QTest::keyClick(d.dateSourceCombo, Qt::Key_Down);
  while (d.dateSourceCombo->currentIndex() > index)
    QTest::keyClick(d.dateSourceCombo, Qt::Key_Up);
}

TEST_F(AddTextDialogTest, TheDateOffersItsSourcesAndTheFieldFollowsThem) {
  const QString today = QString::fromStdString(LocalDateText());
  Open(kDate, [&today](ui::AddTextDialog& d) {
    ASSERT_EQ(d.dateSourceCombo->count(), 3);
    EXPECT_EQ(d.dateSourceCombo->itemText(0), QStringLiteral("오늘 날짜"));
    EXPECT_EQ(d.dateSourceCombo->itemText(1), QStringLiteral("수정한 날짜"));
    EXPECT_EQ(d.dateSourceCombo->itemText(2), QStringLiteral("촬영 날짜"));
    EXPECT_EQ(d.dateSourceCombo->currentIndex(), 0);
    EXPECT_EQ(d.addedTextEdit->text(), today);
    EXPECT_EQ(d.DateSourceNow(), DateSource::kToday);
    // A date of each item's own: the field holds its format.
    PickSource(d, 2);
    EXPECT_EQ(d.DateSourceNow(), DateSource::kPhoto);
    EXPECT_EQ(d.addedTextEdit->text(), QStringLiteral("_%Y-%m-%d"));
    d.addedTextEdit->setText(QStringLiteral("_%Y%m%d_%H%M"));
    PickSource(d, 1);  // from one item's date to the other: the typed format stays
    EXPECT_EQ(d.addedTextEdit->text(), QStringLiteral("_%Y%m%d_%H%M"));
    PickSource(d, 0);
    EXPECT_EQ(d.addedTextEdit->text(), today);
    PickSource(d, 2);
    EXPECT_EQ(d.addedTextEdit->text(), QStringLiteral("_%Y%m%d_%H%M"));
    d.cancelButton->click();
  });
  // Head and tail take no date, whatever the box says.
  EXPECT_EQ(Open(kHead,
                 [](ui::AddTextDialog& d) {
                   EXPECT_EQ(d.DateSourceNow(), DateSource::kToday);
                   d.cancelButton->click();
                 }),
            QDialog::Rejected);
}

// The date's title names the date the chosen source gives, in either language; with
// today's date it reads as it always has.
TEST_F(AddTextDialogTest, TheDatesTitleNamesTheChosenSource) {
  const struct {
    bool english;
    int source;
    const char* title;
  } cases[] = {
      {false, 0, "오늘 날짜 추가"}, {false, 1, "수정한 날짜 추가"}, {false, 2, "촬영 날짜 추가"},
      {true, 2, "Add Date Taken"},  {true, 1, "Add Date Modified"}, {true, 0, "Add Today's Date"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.english)
      form().englishAction->trigger();
    Open(kDate, [&c](ui::AddTextDialog& d) {
      PickSource(d, c.source);
      EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.title));
      d.cancelButton->click();
    });
  }
}

// The recall box and the date's source share one place: in either language the dialog
// has one size for the three commands, and neither of them is cut.
TEST_F(AddTextDialogTest, OneSizeForHeadTailAndDateInEachLanguageWithNothingCut) {
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Korean");
    if (english)
      form().englishAction->trigger();
    std::vector<QSize> sizes;
    for (const Command& command : {kHead, kTail, kDate}) {
      Open(command, [&sizes](ui::AddTextDialog& d) {
        sizes.push_back(d.size());
        if (d.recallCheck->isVisible()) {
          EXPECT_GE(d.recallCheck->width(), d.recallCheck->sizeHint().width());
        }
        if (d.dateSourceCombo->isVisible()) {
          // Measured against a list that has only ever held this language's items.
          QComboBox fresh;
          for (int item = 0; item < d.dateSourceCombo->count(); ++item)
            fresh.addItem(d.dateSourceCombo->itemText(item));
          EXPECT_GE(d.dateSourceCombo->width(), fresh.sizeHint().width());
        }
        d.cancelButton->click();
      });
    }
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], sizes[1]);
    EXPECT_EQ(sizes[0], sizes[2]);
  }
}

TEST_F(AddTextDialogTest, PhotoDatesAreReadByTheOperationWhichCountsTheFallBacks) {
  TempDir dir;
  const std::string photo = dir / "IMG_1.jpg";
  ASSERT_TRUE(WriteBytes(photo, JpegBytes(PhotoExif{"2019:07:14 10:20:30", false})));
  // Noon UTC of 15 June 2021 is that day in every time zone.
  const std::string notes = dir.WriteFile("notes.txt");
  const timespec noon[2] = {{1623758400, 0}, {1623758400, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, notes.c_str(), noon, 0), 0);
  AddFiles({photo, notes, dir / "gone.jpg"});
  Open(kDate, [](ui::AddTextDialog& d) {
    PickSource(d, 2);
    d.okButton->click();
  });
  EXPECT_EQ(NewName(0), "IMG_1_2019-07-14.jpg");
  EXPECT_EQ(NewName(1), "notes_2021-06-15.txt");
  EXPECT_EQ(NewName(2), "gone.jpg");
  EXPECT_EQ(Status(), QStringLiteral("Add date taken - 1 of 3 had no photo date and took the date "
                                     "modified, 1 of 3 had no date and were left as they were"));
  EXPECT_EQ(form().progressBar->maximum(), 3);
  EXPECT_EQ(form().progressBar->value(), 3);
}

TEST_F(AddTextDialogTest, TheDatesSourceAndFormatAreKeptForTheNextRun) {
  Open(kDate, [](ui::AddTextDialog& d) {
    PickSource(d, 1);
    d.addedTextEdit->setText(QStringLiteral("_%d.%m.%Y"));
    d.okButton->click();
  });
  EXPECT_EQ(ui::OpenSettings()->allKeys(),
            (QStringList{QStringLiteral("date/format"), QStringLiteral("date/source")}));
  CloseWindows();
  OpenWindows();
  Open(kDate, [](ui::AddTextDialog& d) {
    EXPECT_EQ(d.DateSourceNow(), DateSource::kModified);
    EXPECT_EQ(d.addedTextEdit->text(), QStringLiteral("_%d.%m.%Y"));
    PickSource(d, 0);
    d.okButton->click();
  });
  // Today again for the next run, as at first; the format stays for when it is wanted.
  CloseWindows();
  OpenWindows();
  const QString today = QString::fromStdString(LocalDateText());
  Open(kDate, [&today](ui::AddTextDialog& d) {
    EXPECT_EQ(d.DateSourceNow(), DateSource::kToday);
    EXPECT_EQ(d.addedTextEdit->text(), today);
    PickSource(d, 2);
    EXPECT_EQ(d.addedTextEdit->text(), QStringLiteral("_%d.%m.%Y"));
    d.cancelButton->click();
  });
}

}  // namespace
}  // namespace tamsor::test
