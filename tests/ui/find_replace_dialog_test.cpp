// The find-and-replace dialog, opened by the main window's commands and driven from
// inside its modal loop, or shown directly where a test needs two clicks of OK
// without the event loop in between.
#include "ui/replace_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/operation_runner.h"
#include "tests/support/window_driver.h"
#include "tests/ui/window_fixture.h"
#include "ui/forms.h"

namespace tamsor::test {
namespace {

using Command = void (TMainForm::*)();

// 사진 and 그림 ("photo", "picture") as the bytes a UTF-8 locale gives them.
const QString kPhoto = QStringLiteral("사진");
const std::string kPhotoBytes = "\xEC\x82\xAC\xEC\xA7\x84";
const std::string kPictureBytes = "\xEA\xB7\xB8\xEB\xA6\xBC";

class ReplaceFormTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // The remembered texts live as long as the program; each test is a fresh start.
    PreviousFindText.clear();
    PreviousReplaceText.clear();
  }

  TReplaceForm& dialog() { return *ReplaceForm; }

  // Runs `command`, which shows the dialog modally, and `whileShown` inside the
  // dialog's loop; `whileShown` must close the dialog. Returns the dialog's result,
  // or -1 when a guard had to close it. The started run may still be pending.
  int Open(Command command, const std::function<void(TReplaceForm&)>& whileShown) {
    const ModalOutcome shown =
        ActInModal(dialog(), [&] { (form().*command)(); }, {[&whileShown](TReplaceForm& d) {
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
    Open(command, [&](TReplaceForm& d) {
      shown = {d.Edit1->text(), d.Edit2->text()};
      d.CancelBtn->click();
    });
    return shown;
  }

  QString Status() { return form().StatusPanel->text(); }
  std::vector<std::string> NewNames() {
    std::vector<std::string> names;
    for (const FileEntry& row : workspace().fileList)
      names.push_back(row.newName);
    return names;
  }
};

// The focusable controls in tab order, starting with `first`.
std::vector<QWidget*> TabChain(QWidget* first) {
  std::vector<QWidget*> chain{first};
  for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(w->window()))
      chain.push_back(w);
  }
  return chain;
}

TEST_F(ReplaceFormTest, ShowsItsControlsAndStartsEmpty) {
  Open(&TMainForm::ButtonGroup1Items1Click, [](TReplaceForm& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("바꾸기"));
    EXPECT_EQ(d.Label1->text(), QStringLiteral("찾을 내용 :"));
    EXPECT_EQ(d.Label2->text(), QStringLiteral("바꿀 내용 :"));
    EXPECT_EQ(d.OKBtn->text(), QStringLiteral("확인"));
    EXPECT_EQ(d.CancelBtn->text(), QStringLiteral("취소"));
    EXPECT_EQ(d.CheckBox1->text(), QStringLiteral("정규식 사용"));
    EXPECT_EQ(d.CheckBox2->text(), QStringLiteral("대/소문자 구분"));
    EXPECT_EQ(d.CheckBox3->text(), QStringLiteral("이전 찾을 내용 읽기"));
    EXPECT_TRUE(d.OKBtn->isDefault());
    EXPECT_FALSE(d.CheckBox2->isChecked());
    EXPECT_FALSE(d.CheckBox3->isChecked());
    EXPECT_TRUE(d.Edit1->text().isEmpty());
    EXPECT_TRUE(d.Edit2->text().isEmpty());
    EXPECT_EQ(d.minimumSize(), d.maximumSize());  // a fixed dialog frame
    EXPECT_EQ(TabChain(d.OKBtn), (std::vector<QWidget*>{d.OKBtn, d.CancelBtn, d.Edit1, d.Edit2,
                                                        d.CheckBox1, d.CheckBox2, d.CheckBox3}));
    // Every control lies inside the frame.
    for (QWidget* w :
         std::initializer_list<QWidget*>{d.Label1, d.Label2, d.Edit1, d.Edit2, d.OKBtn, d.CancelBtn,
                                         d.CheckBox1, d.CheckBox2, d.CheckBox3}) {
      EXPECT_TRUE(d.Bevel1->contentsRect().contains(w->geometry())) << w->metaObject()->className();
    }
    d.CancelBtn->click();
  });
}

TEST_F(ReplaceFormTest, F3TypingTabTypingAndEnterRunWithoutTheMouse) {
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
    PreviousFindText = "a";
    PreviousReplaceText = "z";
    dialog().CheckBox3->setChecked(c.recall);
    form().activateWindow();
    ASSERT_TRUE(PumpUntil([this] { return QApplication::activeWindow() == &form(); },
                          std::chrono::seconds(5)));
    const ModalOutcome shown = ActInModal(
        dialog(), [this] { QTest::keyClick(&form(), Qt::Key_F3); }, {[&](TReplaceForm& d) {
          if (!PumpUntil([&d] { return QApplication::activeWindow() == &d; },
                         std::chrono::seconds(5))) {
            ADD_FAILURE() << "the dialog never became the active window";
            d.reject();
            return;
          }
          EXPECT_EQ(QApplication::focusWidget(), d.Edit1);
          EXPECT_EQ(d.Edit1->selectedText(), c.recall ? QStringLiteral("a") : QString());
          press([](QWidget* focus) { QTest::keyClicks(focus, "1"); });
          press([](QWidget* focus) { QTest::keyClick(focus, Qt::Key_Tab); });
          EXPECT_EQ(QApplication::focusWidget(), d.Edit2);
          press([](QWidget* focus) { QTest::keyClicks(focus, "2"); });
          EXPECT_EQ(d.Edit1->text(), QStringLiteral("1"));
          EXPECT_EQ(d.Edit2->text(), QStringLiteral("2"));
          press([](QWidget* focus) { QTest::keyClick(focus, Qt::Key_Return); });
          if (d.isVisible())
            d.reject();
        }});
    EXPECT_EQ(shown.stepsRun, 1);
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    WaitIdle();
    EXPECT_EQ(NewNames(), (std::vector<std::string>{"a2.txt", "b2.txt"}));
    EXPECT_EQ(PreviousFindText, "1");
    EXPECT_EQ(PreviousReplaceText, "2");
    answerYes = true;
    form().ButtonGroup1Buttons[0]->click();  // the list emptied for the next case
    answerYes = false;
  }
}

TEST_F(ReplaceFormTest, CommandsPresetTheRegexBoxEveryTime) {
  const struct {
    const char* what;
    Command command;
    bool regex;
  } cases[] = {
      {"plain button", &TMainForm::ButtonGroup1Items1Click, false},
      {"pattern button", &TMainForm::ButtonGroup1Items2Click, true},
      {"plain menu item", &TMainForm::NormalRename1Click, false},
      {"pattern menu item", &TMainForm::UseRegExRename1Click, true},
  };
  for (const auto& c : cases) {
    dialog().CheckBox1->setChecked(!c.regex);  // as the last showing left it
    bool ticked = !c.regex;
    EXPECT_EQ(Open(c.command,
                   [&](TReplaceForm& d) {
                     ticked = d.CheckBox1->isChecked();
                     d.reject();
                   }),
              QDialog::Rejected)
        << c.what;
    EXPECT_EQ(ticked, c.regex) << c.what;
  }
}

TEST_F(ReplaceFormTest, F3AndF4OpenTheDialogForPlainTextAndForPatterns) {
  for (const auto& [key, regex] : {std::pair{Qt::Key_F3, false}, std::pair{Qt::Key_F4, true}}) {
    // Shortcuts go to the active window; the closed dialog may have kept that role.
    form().activateWindow();
    ASSERT_TRUE(PumpUntil([this] { return QApplication::activeWindow() == &form(); },
                          std::chrono::seconds(5)));
    dialog().CheckBox1->setChecked(!regex);
    bool ticked = !regex;
    const ModalOutcome shown = ActInModal(dialog(), [this, key] { QTest::keyClick(&form(), key); },
                                          {[&ticked](TReplaceForm& d) {
                                            ticked = d.CheckBox1->isChecked();
                                            d.reject();
                                          }});
    EXPECT_EQ(shown.stepsRun, 1) << key;
    EXPECT_EQ(ticked, regex) << key;
  }
}

TEST_F(ReplaceFormTest, OkStartsTheRunTheRegexBoxShowsWhenOkIsPressed) {
  AddFiles({"/srv/photos/a1.txt", "/srv/photos/b.md"});
  const struct {
    Command command;
    bool tickRegex;
    OperationCode code;
    QString status;
    std::vector<std::string> names;
  } cases[] = {
      // Opened for plain text, then "정규식 사용" ticked: a pattern run.
      {&TMainForm::ButtonGroup1Items1Click,
       true,
       operation::kPreviewRegexReplace,
       "Use RegEx Rename",
       {"______", "____"}},
      // Opened for patterns, then unticked: a plain run.
      {&TMainForm::ButtonGroup1Items2Click,
       false,
       operation::kPreviewReplace,
       "Normal Rename",
       {"a1_txt", "b_md"}},
  };
  for (const auto& c : cases) {
    for (FileEntry& row : workspace().fileList)
      row.newName = row.title;
    EXPECT_EQ(Open(c.command,
                   [&](TReplaceForm& d) {
                     d.CheckBox1->setChecked(c.tickRegex);
                     d.Edit1->setText(".");
                     d.Edit2->setText("_");
                     d.OKBtn->click();
                     // The run is on its way but cannot start before this handler ends.
                     EXPECT_TRUE(workspace().runner.busy());
                     EXPECT_EQ(workspace().currentOperation, c.code);
                     EXPECT_EQ(Status(), c.status);
                     EXPECT_EQ(PreviousFindText, ".");
                     EXPECT_EQ(PreviousReplaceText, "_");
                     EXPECT_EQ(NewNames(), (std::vector<std::string>{"a1.txt", "b.md"}));
                   }),
              QDialog::Accepted);
    WaitIdle();
    EXPECT_EQ(NewNames(), c.names) << c.status.toStdString();
    EXPECT_EQ(workspace().currentOperation, 0);
    EXPECT_EQ(Status(), c.status);
  }
}

TEST_F(ReplaceFormTest, RecallsTheTextsOfTheLastRunStartedWithOk) {
  AddFiles({"/srv/photos/" + kPhotoBytes + "1.jpg"});
  Open(&TMainForm::ButtonGroup1Items1Click, [](TReplaceForm& d) {
    // Before any run the remembered texts are empty, and they replace what was typed.
    d.Edit1->setText("typed");
    d.Edit2->setText("typed");
    d.CheckBox3->click();
    EXPECT_TRUE(d.CheckBox3->isChecked());
    EXPECT_EQ(d.Edit1->text(), "");
    EXPECT_EQ(d.Edit2->text(), "");
    d.Edit1->setText(kPhoto);
    d.Edit2->setText(QStringLiteral("그림"));
    d.OKBtn->click();
  });
  WaitIdle();
  EXPECT_EQ(PreviousFindText, kPhotoBytes);
  EXPECT_EQ(PreviousReplaceText, kPictureBytes);
  EXPECT_EQ(NewNames(), std::vector<std::string>{kPictureBytes + "1.jpg"});

  // Still ticked: the next showing starts with the remembered texts. Cancel keeps them.
  Open(&TMainForm::ButtonGroup1Items2Click, [](TReplaceForm& d) {
    EXPECT_TRUE(d.CheckBox3->isChecked());
    EXPECT_EQ(d.Edit1->text(), kPhoto);
    EXPECT_EQ(d.Edit2->text(), QStringLiteral("그림"));
    d.Edit1->setText("other");
    d.Edit2->setText("other");
    d.CancelBtn->click();
  });
  EXPECT_EQ(PreviousFindText, kPhotoBytes);
  EXPECT_EQ(Status(), "Normal Rename");
  EXPECT_EQ(FieldsOnOpening(&TMainForm::ButtonGroup1Items1Click),
            std::make_pair(kPhoto, QStringLiteral("그림")));

  // Unticking empties both fields, whatever was typed, and so does every later showing.
  Open(&TMainForm::ButtonGroup1Items1Click, [](TReplaceForm& d) {
    d.Edit1->setText("typed");
    d.CheckBox3->click();
    EXPECT_EQ(d.Edit1->text(), "");
    EXPECT_EQ(d.Edit2->text(), "");
    d.Edit1->setText("typed again");
    d.Edit2->setText("typed again");
    d.CancelBtn->click();
  });
  EXPECT_EQ(FieldsOnOpening(&TMainForm::ButtonGroup1Items1Click),
            std::make_pair(QString(), QString()));
  EXPECT_EQ(PreviousFindText, kPhotoBytes);
}

TEST_F(ReplaceFormTest, CaseBoxIsKeptAndReadByTheRun) {
  AddFiles({"/srv/photos/IMG_1.JPG"});
  Open(&TMainForm::ButtonGroup1Items1Click, [](TReplaceForm& d) {
    d.CheckBox2->click();  // letter case counts
    d.Edit1->setText("jpg");
    d.Edit2->setText("png");
    d.OKBtn->click();
  });
  WaitIdle();
  EXPECT_EQ(NewNames(), std::vector<std::string>{"IMG_1.JPG"});
  Open(&TMainForm::ButtonGroup1Items1Click, [](TReplaceForm& d) {
    EXPECT_TRUE(d.CheckBox2->isChecked());
    d.CheckBox2->click();
    d.Edit1->setText("jpg");
    d.Edit2->setText("png");
    d.OKBtn->click();
  });
  WaitIdle();
  EXPECT_EQ(NewNames(), std::vector<std::string>{"IMG_1.png"});
  EXPECT_EQ(workspace().fileList[0].status, "Ready");
}

TEST_F(ReplaceFormTest, InputsAreTheFieldsAsBytes) {
  dialog().Edit1->setText(kPhoto + ".JPG");
  dialog().Edit2->setText("");
  dialog().CheckBox2->setChecked(true);
  const ReplaceInputs inputs = dialog().Inputs();
  EXPECT_EQ(inputs.find, kPhotoBytes + ".JPG");
  EXPECT_EQ(inputs.replacement, "");
  EXPECT_TRUE(inputs.matchCase);
  const ReplaceInputs seen = form().ReplaceInputsNow();  // what the previews read
  EXPECT_EQ(seen.find, inputs.find);
  EXPECT_EQ(seen.matchCase, inputs.matchCase);
}

TEST_F(ReplaceFormTest, OkWhileBusyClosesTheDialogAndStartsNothing) {
  AddFiles({"/srv/photos/a.txt", "/srv/photos/b.txt"});
  TReplaceForm& d = dialog();
  // Shown directly, so that both clicks come before the event loop runs again:
  // the first run is still pending when OK is pressed the second time.
  d.show();
  d.Edit1->setText("txt");
  d.Edit2->setText("md");
  d.OKBtn->click();
  ASSERT_TRUE(workspace().runner.busy());
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);

  d.show();
  d.CheckBox1->setChecked(true);
  d.Edit1->setText("[ab]");
  d.Edit2->setText("x");
  d.OKBtn->click();
  EXPECT_FALSE(d.isVisible());  // closed all the same
  EXPECT_EQ(workspace().currentOperation, operation::kPreviewReplace);
  EXPECT_EQ(PreviousFindText, "txt");
  EXPECT_EQ(PreviousReplaceText, "md");
  EXPECT_EQ(Status(), "Normal Rename");

  // The pending plain run reads the fields when it runs, and they now hold "[ab]":
  // no plain occurrence of it, so the names stay.
  WaitIdle();
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(form().ProgressBar1->value(), 2);  // it did run, row by row
}

TEST_F(ReplaceFormTest, EnterIsOkAndEscapeIsCancel) {
  AddFiles({"/srv/photos/a.txt"});
  TReplaceForm& d = dialog();
  d.show();
  d.Edit1->setText("a");
  d.Edit2->setText("b");
  QTest::keyClick(d.Edit2, Qt::Key_Return);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(PreviousFindText, "a");
  WaitIdle();
  EXPECT_EQ(NewNames(), std::vector<std::string>{"b.txt"});

  d.show();
  d.Edit1->setText("b");
  QTest::keyClick(d.Edit1, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(workspace().runner.busy());
  EXPECT_EQ(PreviousFindText, "a");
}

TEST_F(ReplaceFormTest, EmptyFindTextStillStartsARun) {
  AddFiles({"/srv/photos/a.txt"});
  workspace().fileList[0].newName = "changed.txt";
  workspace().fileList[0].status = "Fail";
  PreviousFindText = "old";
  Open(&TMainForm::ButtonGroup1Items1Click, [](TReplaceForm& d) { d.OKBtn->click(); });
  EXPECT_EQ(PreviousFindText, "");
  EXPECT_EQ(Status(), "Normal Rename");
  WaitIdle();
  // The plain run finds nothing but sets every status anew.
  EXPECT_EQ(workspace().fileList[0].status, "Ready");
}

}  // namespace
}  // namespace tamsor::test
