// The find-and-replace dialog, opened by the main window's commands and driven from
// inside its modal loop, or shown directly where a test needs two clicks of OK
// without the event loop in between.
#include "ui/find_replace_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "tests/support/window_driver.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"

namespace tamsor::test {
namespace {

using Command = std::function<void(ui::MainWindow&)>;

// The two commands that open the dialog.
const Command kPlain = [](ui::MainWindow& window) { window.OpenFindReplace(false); };
const Command kPattern = [](ui::MainWindow& window) { window.OpenFindReplace(true); };

// 사진 and 그림 ("photo", "picture") as the bytes a UTF-8 locale gives them.
const QString kPhoto = QStringLiteral("사진");
const std::string kPhotoBytes = "\xEC\x82\xAC\xEC\xA7\x84";
const std::string kPictureBytes = "\xEA\xB7\xB8\xEB\xA6\xBC";

class FindReplaceDialogTest : public WindowFixture {
 protected:
  // The remembered texts live as long as the windows; each test has windows of its own.
  ui::FindReplaceDialog& dialog() { return *form().findReplaceDialog(); }

  // Runs `command`, which shows the dialog modally, and `whileShown` inside the
  // dialog's loop; `whileShown` must close the dialog. Returns the dialog's result,
  // or -1 when a guard had to close it. The started run may still be pending.
  int Open(Command command, const std::function<void(ui::FindReplaceDialog&)>& whileShown) {
    const ModalOutcome shown =
        ActInModal(dialog(), [&] { command(form()); }, {[&whileShown](ui::FindReplaceDialog& d) {
                     EXPECT_TRUE(d.isVisible());
                     EXPECT_TRUE(d.isModal());
                     whileShown(d);
                   }});
    EXPECT_EQ(shown.stepsRun, 1);
    EXPECT_FALSE(dialog().isVisible());
    return shown.result();
  }

  // Opens the dialog with `command`, leaves it with Cancel and returns what the two
  // fields showed.
  std::pair<QString, QString> FieldsOnOpening(Command command) {
    std::pair<QString, QString> shown;
    Open(command, [&](ui::FindReplaceDialog& d) {
      shown = {d.findEdit->text(), d.replaceEdit->text()};
      d.cancelButton->click();
    });
    return shown;
  }

  QString Status() { return form().statusLabel->text(); }
  std::vector<std::string> NewNames() {
    std::vector<std::string> names;
    for (const FileList::ConstRow row : workspace().fileList)
      names.emplace_back(row.newName());
    return names;
  }
};

// The focusable controls in tab order, starting with `first`; Tab passes over a disabled one.
std::vector<QWidget*> TabChain(QWidget* first) {
  std::vector<QWidget*> chain{first};
  for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(w->window()) && w->isEnabled())
      chain.push_back(w);
  }
  return chain;
}

TEST_F(FindReplaceDialogTest, ShowsItsControlsAndStartsEmpty) {
  Open(kPlain, [](ui::FindReplaceDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("바꾸기"));
    EXPECT_EQ(d.findLabel->text(), QStringLiteral("찾을 내용 :"));
    EXPECT_EQ(d.replaceLabel->text(), QStringLiteral("바꿀 내용 :"));
    EXPECT_EQ(d.okButton->text(), QStringLiteral("확인"));
    EXPECT_EQ(d.cancelButton->text(), QStringLiteral("취소"));
    EXPECT_EQ(d.usePatternCheck->text(), QStringLiteral("정규식 사용"));
    EXPECT_EQ(d.matchCaseCheck->text(), QStringLiteral("대/소문자 구분"));
    EXPECT_EQ(d.recallCheck->text(), QStringLiteral("이전 찾을 내용 읽기"));
    EXPECT_EQ(d.groupReferencesCheck->text(), QStringLiteral("그룹 참조 사용 ($1, ${이름})"));
    EXPECT_EQ(d.scopeLabel->text(), QStringLiteral("바꿀 곳:"));
    EXPECT_EQ(d.scopeLabel->buddy(), d.scopeCombo);
    ASSERT_EQ(d.scopeCombo->count(), 3);
    EXPECT_EQ(d.scopeCombo->itemText(0), QStringLiteral("이름과 확장자"));
    EXPECT_EQ(d.scopeCombo->itemText(1), QStringLiteral("이름만"));
    EXPECT_EQ(d.scopeCombo->itemText(2), QStringLiteral("확장자만"));
    EXPECT_TRUE(d.okButton->isDefault());
    EXPECT_FALSE(d.matchCaseCheck->isChecked());
    EXPECT_FALSE(d.recallCheck->isChecked());
    EXPECT_FALSE(d.groupReferencesCheck->isChecked());
    EXPECT_EQ(d.scopeCombo->currentIndex(), static_cast<int>(ReplaceScope::kWhole));
    EXPECT_TRUE(d.findEdit->text().isEmpty());
    EXPECT_TRUE(d.replaceEdit->text().isEmpty());
    EXPECT_EQ(d.minimumSize(), d.maximumSize());  // a fixed dialog frame
    // For plain text the group references are out of reach; a pattern brings them in.
    EXPECT_FALSE(d.groupReferencesCheck->isEnabled());
    EXPECT_EQ(
        TabChain(d.okButton),
        (std::vector<QWidget*>{d.okButton, d.cancelButton, d.findEdit, d.replaceEdit,
                               d.usePatternCheck, d.matchCaseCheck, d.recallCheck, d.scopeCombo}));
    d.usePatternCheck->click();
    EXPECT_TRUE(d.groupReferencesCheck->isEnabled());
    EXPECT_EQ(TabChain(d.okButton),
              (std::vector<QWidget*>{d.okButton, d.cancelButton, d.findEdit, d.replaceEdit,
                                     d.usePatternCheck, d.groupReferencesCheck, d.matchCaseCheck,
                                     d.recallCheck, d.scopeCombo}));
    // Every control lies inside the frame.
    for (QWidget* w : std::initializer_list<QWidget*>{
             d.findLabel, d.replaceLabel, d.findEdit, d.replaceEdit, d.okButton, d.cancelButton,
             d.usePatternCheck, d.matchCaseCheck, d.recallCheck, d.groupReferencesCheck,
             d.scopeLabel, d.scopeCombo}) {
      EXPECT_TRUE(d.frame->contentsRect().contains(w->geometry())) << w->metaObject()->className();
    }
    d.cancelButton->click();
  });
}

TEST_F(FindReplaceDialogTest, F3TypingTabTypingAndEnterRunWithoutTheMouse) {
  // Keys go where the keyboard focus is, as a person's do; none is aimed at a field.
  const auto press = [this](const std::function<void(QWidget*)>& keys) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
      ADD_FAILURE() << "no widget has the keyboard focus";
      dialog().reject();
      return;
    }
    keys(focus);
  };
  const struct {
    const char* what;
    bool recall;  // "이전 찾을 내용 읽기" ticked, the fields open with the last texts
  } cases[] = {{"empty fields", false}, {"the last texts, selected", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AddFiles({"/srv/keys/a1.txt", "/srv/keys/b1.txt"});
    dialog().Remember("a", "z");
    dialog().recallCheck->setChecked(c.recall);
    form().activateWindow();
    ASSERT_TRUE(PumpUntil([this] { return QApplication::activeWindow() == &form(); },
                          std::chrono::seconds(5)));
    const ModalOutcome shown = ActInModal(
        dialog(), [this] { QTest::keyClick(&form(), Qt::Key_F3); }, {[&](ui::FindReplaceDialog& d) {
          if (!PumpUntil([&d] { return QApplication::activeWindow() == &d; },
                         std::chrono::seconds(5))) {
            ADD_FAILURE() << "the dialog never became the active window";
            d.reject();
            return;
          }
          EXPECT_EQ(QApplication::focusWidget(), d.findEdit);
          EXPECT_EQ(d.findEdit->selectedText(), c.recall ? QStringLiteral("a") : QString());
          press([](QWidget* focus) { QTest::keyClicks(focus, "1"); });
          press([](QWidget* focus) { QTest::keyClick(focus, Qt::Key_Tab); });
          EXPECT_EQ(QApplication::focusWidget(), d.replaceEdit);
          press([](QWidget* focus) { QTest::keyClicks(focus, "2"); });
          EXPECT_EQ(d.findEdit->text(), QStringLiteral("1"));
          EXPECT_EQ(d.replaceEdit->text(), QStringLiteral("2"));
          press([](QWidget* focus) { QTest::keyClick(focus, Qt::Key_Return); });
          if (d.isVisible())
            d.reject();
        }});
    EXPECT_EQ(shown.stepsRun, 1);
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    WaitIdle();
    EXPECT_EQ(NewNames(), (std::vector<std::string>{"a2.txt", "b2.txt"}));
    EXPECT_EQ(dialog().RememberedFindText(), "1");
    EXPECT_EQ(dialog().RememberedReplaceText(), "2");
    answerYes = true;
    form().commandButtons[0]->click();  // the list emptied for the next case
    answerYes = false;
  }
}

TEST_F(FindReplaceDialogTest, CommandsPresetTheRegexBoxEveryTime) {
  const struct {
    const char* what;
    Command command;
    bool regex;
  } cases[] = {
      {"plain button", [](ui::MainWindow& w) { w.commandButtons[1]->click(); }, false},
      {"pattern button", [](ui::MainWindow& w) { w.commandButtons[2]->click(); }, true},
      {"plain menu item", [](ui::MainWindow& w) { w.plainReplaceAction->trigger(); }, false},
      {"pattern menu item", [](ui::MainWindow& w) { w.patternReplaceAction->trigger(); }, true},
  };
  for (const auto& c : cases) {
    dialog().usePatternCheck->setChecked(!c.regex);  // as the last showing left it
    bool ticked = !c.regex;
    EXPECT_EQ(Open(c.command,
                   [&](ui::FindReplaceDialog& d) {
                     ticked = d.usePatternCheck->isChecked();
                     d.reject();
                   }),
              QDialog::Rejected)
        << c.what;
    EXPECT_EQ(ticked, c.regex) << c.what;
  }
}

TEST_F(FindReplaceDialogTest, F3AndF4OpenTheDialogForPlainTextAndForPatterns) {
  for (const auto& [key, regex] : {std::pair{Qt::Key_F3, false}, std::pair{Qt::Key_F4, true}}) {
    // Shortcuts go to the active window; the closed dialog may have kept that role.
    form().activateWindow();
    ASSERT_TRUE(PumpUntil([this] { return QApplication::activeWindow() == &form(); },
                          std::chrono::seconds(5)));
    dialog().usePatternCheck->setChecked(!regex);
    bool ticked = !regex;
    const ModalOutcome shown = ActInModal(dialog(), [this, key] { QTest::keyClick(&form(), key); },
                                          {[&ticked](ui::FindReplaceDialog& d) {
                                            ticked = d.usePatternCheck->isChecked();
                                            d.reject();
                                          }});
    EXPECT_EQ(shown.stepsRun, 1) << key;
    EXPECT_EQ(ticked, regex) << key;
  }
}

TEST_F(FindReplaceDialogTest, OkStartsTheRunTheRegexBoxShowsWhenOkIsPressed) {
  AddFiles({"/srv/photos/a1.txt", "/srv/photos/b.md"});
  const struct {
    Command command;
    bool tickRegex;
    QString status;
    std::vector<std::string> names;
  } cases[] = {
      // Opened for plain text, then "정규식 사용" ticked: a pattern run.
      {kPlain, true, "Use RegEx Rename", {"______", "____"}},
      // Opened for patterns, then unticked: a plain run.
      {kPattern, false, "Normal Rename", {"a1_txt", "b_md"}},
  };
  for (const auto& c : cases) {
    for (const FileList::Row row : workspace().fileList)
      row.SetNewName(row.title());
    EXPECT_EQ(Open(c.command,
                   [&](ui::FindReplaceDialog& d) {
                     d.usePatternCheck->setChecked(c.tickRegex);
                     d.findEdit->setText(".");
                     d.replaceEdit->setText("_");
                     d.okButton->click();
                     // The run is on its way but cannot start before this handler ends.
                     EXPECT_TRUE(workspace().runner.busy());
                     EXPECT_EQ(Status(), c.status);
                     EXPECT_EQ(dialog().RememberedFindText(), ".");
                     EXPECT_EQ(dialog().RememberedReplaceText(), "_");
                     EXPECT_EQ(NewNames(), (std::vector<std::string>{"a1.txt", "b.md"}));
                   }),
              QDialog::Accepted);
    WaitIdle();
    EXPECT_EQ(NewNames(), c.names) << c.status.toStdString();
    EXPECT_EQ(Status(), c.status);
  }
}

TEST_F(FindReplaceDialogTest, RecallsTheTextsOfTheLastRunStartedWithOk) {
  AddFiles({"/srv/photos/" + kPhotoBytes + "1.jpg"});
  Open(kPlain, [](ui::FindReplaceDialog& d) {
    // Before any run the remembered texts are empty, and they replace what was typed.
    d.findEdit->setText("typed");
    d.replaceEdit->setText("typed");
    d.recallCheck->click();
    EXPECT_TRUE(d.recallCheck->isChecked());
    EXPECT_EQ(d.findEdit->text(), "");
    EXPECT_EQ(d.replaceEdit->text(), "");
    d.findEdit->setText(kPhoto);
    d.replaceEdit->setText(QStringLiteral("그림"));
    d.okButton->click();
  });
  WaitIdle();
  EXPECT_EQ(dialog().RememberedFindText(), kPhotoBytes);
  EXPECT_EQ(dialog().RememberedReplaceText(), kPictureBytes);
  EXPECT_EQ(NewNames(), std::vector<std::string>{kPictureBytes + "1.jpg"});

  // Still ticked: the next showing starts with the remembered texts. Cancel keeps them.
  Open(kPattern, [](ui::FindReplaceDialog& d) {
    EXPECT_TRUE(d.recallCheck->isChecked());
    EXPECT_EQ(d.findEdit->text(), kPhoto);
    EXPECT_EQ(d.replaceEdit->text(), QStringLiteral("그림"));
    d.findEdit->setText("other");
    d.replaceEdit->setText("other");
    d.cancelButton->click();
  });
  EXPECT_EQ(dialog().RememberedFindText(), kPhotoBytes);
  EXPECT_EQ(Status(), "Normal Rename");
  EXPECT_EQ(FieldsOnOpening(kPlain), std::make_pair(kPhoto, QStringLiteral("그림")));

  // Unticking empties both fields, whatever was typed, and so does every later showing.
  Open(kPlain, [](ui::FindReplaceDialog& d) {
    d.findEdit->setText("typed");
    d.recallCheck->click();
    EXPECT_EQ(d.findEdit->text(), "");
    EXPECT_EQ(d.replaceEdit->text(), "");
    d.findEdit->setText("typed again");
    d.replaceEdit->setText("typed again");
    d.cancelButton->click();
  });
  EXPECT_EQ(FieldsOnOpening(kPlain), std::make_pair(QString(), QString()));
  EXPECT_EQ(dialog().RememberedFindText(), kPhotoBytes);
}

TEST_F(FindReplaceDialogTest, CaseBoxIsKeptAndReadByTheRun) {
  AddFiles({"/srv/photos/IMG_1.JPG"});
  Open(kPlain, [](ui::FindReplaceDialog& d) {
    d.matchCaseCheck->click();  // letter case counts
    d.findEdit->setText("jpg");
    d.replaceEdit->setText("png");
    d.okButton->click();
  });
  WaitIdle();
  EXPECT_EQ(NewNames(), std::vector<std::string>{"IMG_1.JPG"});
  Open(kPlain, [](ui::FindReplaceDialog& d) {
    EXPECT_TRUE(d.matchCaseCheck->isChecked());
    d.matchCaseCheck->click();
    d.findEdit->setText("jpg");
    d.replaceEdit->setText("png");
    d.okButton->click();
  });
  WaitIdle();
  EXPECT_EQ(NewNames(), std::vector<std::string>{"IMG_1.png"});
  EXPECT_EQ(workspace().fileList[0].statusText(), "Ready");
}

TEST_F(FindReplaceDialogTest, GroupReferencesStandForTheMatchOnlyWhenTickedForAPattern) {
  const struct {
    const char* what;
    bool pattern;
    bool tick;
    QString find, replacement;
    std::string name;
  } cases[] = {
      {"ticked", true, true, "(\\w+)-(\\d+)", "$2-$1", "12-abc.txt"},
      {"unticked: the replacement as it is", true, false, "(\\w+)-(\\d+)", "$2-$1", "$2-$1.txt"},
      // The box keeps its tick from the pattern run, but plain text has no groups.
      {"ticked, then plain text", false, true, "abc", "$1", "$1-12.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AddFiles({"/srv/groups/abc-12.txt"});
    Open(kPattern, [&](ui::FindReplaceDialog& d) {
      if (d.groupReferencesCheck->isChecked() != c.tick)
        d.groupReferencesCheck->click();
      d.cancelButton->click();
    });
    Open(c.pattern ? kPattern : kPlain, [&](ui::FindReplaceDialog& d) {
      EXPECT_EQ(d.groupReferencesCheck->isEnabled(), c.pattern);
      EXPECT_EQ(d.groupReferencesCheck->isChecked(), c.tick);
      d.findEdit->setText(c.find);
      d.replaceEdit->setText(c.replacement);
      d.okButton->click();
    });
    WaitIdle();
    EXPECT_EQ(NewNames(), std::vector<std::string>{c.name});
    EXPECT_EQ(workspace().fileList[0].statusText(), "Ready");
    answerYes = true;
    form().commandButtons[0]->click();  // the list emptied for the next case
    answerYes = false;
  }
}

TEST_F(FindReplaceDialogTest, AnInvalidReplacementLeavesTheRowsAndSaysWhy) {
  AddFiles({"/srv/groups/abc-12.txt", "/srv/groups/def-3.txt"});
  workspace().fileList[0].SetNewName("kept.txt");
  workspace().fileList[0].SetStatus(RowStatus::kReady);
  Open(kPattern, [](ui::FindReplaceDialog& d) {
    d.groupReferencesCheck->click();
    d.findEdit->setText(QStringLiteral("(\\w+)-"));
    d.replaceEdit->setText(QStringLiteral("$9"));
    d.okButton->click();
  });
  WaitIdle();
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"kept.txt", "def-3.txt"}));
  EXPECT_EQ(workspace().fileList[0].statusText(), "Ready");
  EXPECT_EQ(Status(), "Use RegEx Rename - invalid replacement: unknown substring at offset 2");
}

TEST_F(FindReplaceDialogTest, TheChosenPartIsAllThatIsReplaced) {
  const struct {
    ReplaceScope scope;
    std::string name;
  } cases[] = {
      {ReplaceScope::kWhole, "notes.md.md"},
      {ReplaceScope::kNameOnly, "notes.md.txt"},
      {ReplaceScope::kExtensionOnly, "notes.txt.md"},
  };
  for (const Command& command : {kPlain, kPattern}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.scope));
      AddFiles({"/srv/scope/notes.txt.txt"});
      Open(command, [&](ui::FindReplaceDialog& d) {
        d.scopeCombo->setCurrentIndex(static_cast<int>(c.scope));
        d.findEdit->setText(QStringLiteral("txt"));
        d.replaceEdit->setText(QStringLiteral("md"));
        d.okButton->click();
      });
      WaitIdle();
      EXPECT_EQ(NewNames(), std::vector<std::string>{c.name});
      // The choice stays for the next showing.
      EXPECT_EQ(dialog().scopeCombo->currentIndex(), static_cast<int>(c.scope));
      answerYes = true;
      form().commandButtons[0]->click();
      answerYes = false;
    }
  }
}

TEST_F(FindReplaceDialogTest, InputsAreTheFieldsAsBytes) {
  dialog().findEdit->setText(kPhoto + ".JPG");
  dialog().replaceEdit->setText("");
  dialog().matchCaseCheck->setChecked(true);
  const ReplaceInputs inputs = dialog().ReplaceInputsNow();
  EXPECT_EQ(inputs.find, kPhotoBytes + ".JPG");
  EXPECT_EQ(inputs.replacement, "");
  EXPECT_TRUE(inputs.matchCase);
  EXPECT_FALSE(inputs.groupReferences);
  EXPECT_EQ(inputs.scope, ReplaceScope::kWhole);
  // The previews read the dialog itself, not a copy kept elsewhere.
  EXPECT_EQ(workspace().replaceInputs, static_cast<const ReplaceInputSource*>(&dialog()));
  const ReplaceInputs seen = workspace().replaceInputs->ReplaceInputsNow();
  EXPECT_EQ(seen.find, inputs.find);
  EXPECT_EQ(seen.matchCase, inputs.matchCase);
}

TEST_F(FindReplaceDialogTest, OkWhileBusyClosesTheDialogAndStartsNothing) {
  AddFiles({"/srv/photos/a.txt", "/srv/photos/b.txt"});
  ui::FindReplaceDialog& d = dialog();
  // Shown directly, so that both clicks come before the event loop runs again:
  // the first run is still pending when OK is pressed the second time.
  d.show();
  d.findEdit->setText("txt");
  d.replaceEdit->setText("md");
  d.okButton->click();
  ASSERT_TRUE(workspace().runner.busy());
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);

  d.show();
  d.usePatternCheck->setChecked(true);
  d.findEdit->setText("[ab]");
  d.replaceEdit->setText("x");
  d.okButton->click();
  EXPECT_FALSE(d.isVisible());  // closed all the same
  EXPECT_EQ(dialog().RememberedFindText(), "txt");
  EXPECT_EQ(dialog().RememberedReplaceText(), "md");
  EXPECT_EQ(Status(), "Normal Rename");

  // The pending plain run reads the fields when it runs, and they now hold "[ab]":
  // no plain occurrence of it, so the names stay.
  WaitIdle();
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(form().progressBar->value(), 2);  // it did run, row by row
}

TEST_F(FindReplaceDialogTest, EnterIsOkAndEscapeIsCancel) {
  AddFiles({"/srv/photos/a.txt"});
  ui::FindReplaceDialog& d = dialog();
  d.show();
  d.findEdit->setText("a");
  d.replaceEdit->setText("b");
  QTest::keyClick(d.replaceEdit, Qt::Key_Return);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(dialog().RememberedFindText(), "a");
  WaitIdle();
  EXPECT_EQ(NewNames(), std::vector<std::string>{"b.txt"});

  d.show();
  d.findEdit->setText("b");
  QTest::keyClick(d.findEdit, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(workspace().runner.busy());
  EXPECT_EQ(dialog().RememberedFindText(), "a");
}

TEST_F(FindReplaceDialogTest, EmptyFindTextStillStartsARun) {
  AddFiles({"/srv/photos/a.txt"});
  workspace().fileList[0].SetNewName("changed.txt");
  workspace().fileList[0].SetStatus(tamsor::RowStatus::kFail);
  dialog().Remember("old", "");
  Open(kPlain, [](ui::FindReplaceDialog& d) { d.okButton->click(); });
  EXPECT_EQ(dialog().RememberedFindText(), "");
  EXPECT_EQ(Status(), "Normal Rename");
  WaitIdle();
  // The plain run finds nothing but sets every status anew.
  EXPECT_EQ(workspace().fileList[0].statusText(), "Ready");
}

}  // namespace
}  // namespace tamsor::test
