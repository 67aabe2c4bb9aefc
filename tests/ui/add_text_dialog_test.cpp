// The add-text dialog opened by the main window's commands, driven from inside its
// modal loop: what it shows, what it remembers, and what its OK starts.
#include "ui/add_name_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <ctime>

#include "core/operation_runner.h"
#include "tests/support/window_driver.h"
#include "tests/ui/window_fixture.h"
#include "transforms/add_text.h"
#include "ui/forms.h"

namespace tamsor::test {
namespace {

using Command = void (TMainForm::*)();

std::string LocalDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

class AddNameFormTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    PreviousAddedText.clear();  // one run per test
  }

  // Runs `command` (which shows the dialog modally) and `whileShown` inside the
  // dialog's loop; `whileShown` must close the dialog. Returns the dialog's result,
  // or -1 if a guard had to close it. Waits for the started operation afterwards.
  int Open(Command command, const std::function<void(TAddNameForm&)>& whileShown) {
    const ModalOutcome shown = ActInModal(*AddNameForm, [&] { (form().*command)(); }, {whileShown});
    EXPECT_EQ(shown.stepsRun, 1);
    EXPECT_FALSE(AddNameForm->isVisible());
    WaitIdle();
    return shown.result();
  }

  // Opens the dialog, types `text` and presses OK.
  void Start(Command command, const QString& text) {
    EXPECT_EQ(Open(command,
                   [&](TAddNameForm& d) {
                     d.Edit1->setText(text);
                     d.OKBtn->click();
                   }),
              QDialog::Accepted);
  }

  std::string NewName(std::size_t row) { return workspace().fileList.at(row).newName; }
  QString Status() { return form().StatusPanel->text(); }
};

TEST_F(AddNameFormTest, EachCommandShowsItsCaptionAndKeepsItsCode) {
  struct Case {
    Command command;
    QString caption;
    OperationCode code;
    bool boxShown;
  };
  const Case cases[] = {
      {&TMainForm::ButtonGroup1Items4Click, QStringLiteral("말머리 추가"), 6, true},
      {&TMainForm::AddFileNamePre1Click, QStringLiteral("말머리 추가"), 6, true},
      {&TMainForm::ButtonGroup1Items5Click, QStringLiteral("꼬리말 추가"), 7, true},
      {&TMainForm::AddFileNamePost1Click, QStringLiteral("꼬리말 추가"), 7, true},
      {&TMainForm::ButtonGroup1Items8Click, QStringLiteral("오늘 날짜 추가"), 8, false},
      {&TMainForm::Adddatetoday1Click, QStringLiteral("오늘 날짜 추가"), 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    const int result = Open(c.command, [&](TAddNameForm& d) {
      EXPECT_EQ(d.windowTitle(), c.caption);
      EXPECT_EQ(d.ShownOperation(), c.code);
      EXPECT_EQ(d.CheckBox1->isVisible(), c.boxShown);
      EXPECT_EQ(d.Label1->text(), QStringLiteral("추가할  내용 :"));
      EXPECT_EQ(d.OKBtn->text(), QStringLiteral("확인"));
      EXPECT_EQ(d.CancelBtn->text(), QStringLiteral("취소"));
      EXPECT_EQ(d.CheckBox1->text(), QStringLiteral("이전 추가 내용 읽기"));
      EXPECT_EQ(d.focusWidget(), d.Edit1);
      EXPECT_TRUE(d.OKBtn->isDefault());
      d.CancelBtn->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Cancel leaves the code the command stored.
    EXPECT_EQ(workspace().currentOperation, c.code);
  }
}

TEST_F(AddNameFormTest, RecallsTheLastStartedHeadOrTailText) {
  AddFiles({"/recall/a.txt"});
  // The first dialog of a run: ticking recalls nothing.
  Open(&TMainForm::ButtonGroup1Items4Click, [](TAddNameForm& d) {
    EXPECT_FALSE(d.CheckBox1->isChecked());
    EXPECT_EQ(d.Edit1->text(), QString());
    d.CheckBox1->click();
    EXPECT_TRUE(d.CheckBox1->isChecked());
    EXPECT_EQ(d.Edit1->text(), QString());
    d.Edit1->setText(QStringLiteral("abc"));
    d.OKBtn->click();
  });
  EXPECT_EQ(NewName(0), "abca.txt");
  EXPECT_EQ(Status(), QStringLiteral("[HEAD] Add FileName"));
  EXPECT_EQ(PreviousAddedText, "abc");

  // The tick stays, so the tail dialog opens with the head's text; Cancel keeps nothing.
  Open(&TMainForm::ButtonGroup1Items5Click, [](TAddNameForm& d) {
    EXPECT_TRUE(d.CheckBox1->isChecked());
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("abc"));
    d.Edit1->setText(QStringLiteral("typed"));
    d.CancelBtn->click();
  });
  EXPECT_EQ(PreviousAddedText, "abc");
  EXPECT_EQ(NewName(0), "abca.txt");

  // Unticking empties the field, typed text included; ticking again brings "abc" back.
  Open(&TMainForm::ButtonGroup1Items5Click, [](TAddNameForm& d) {
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("abc"));
    d.Edit1->setText(QStringLiteral("typed"));
    d.CheckBox1->click();
    EXPECT_EQ(d.Edit1->text(), QString());
    d.Edit1->setText(QStringLiteral("typed again"));
    d.CheckBox1->click();
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("abc"));
    d.Edit1->setText(QStringLiteral("_t"));
    d.OKBtn->click();
  });
  EXPECT_EQ(NewName(0), "abca_t.txt");
  EXPECT_EQ(Status(), QStringLiteral("Add FileName [TAIL]"));
  EXPECT_EQ(PreviousAddedText, "_t");

  // Unticked, the next dialog opens empty whatever is remembered.
  Open(&TMainForm::ButtonGroup1Items4Click, [](TAddNameForm& d) {
    d.CheckBox1->click();
    d.CancelBtn->click();
  });
  Open(&TMainForm::ButtonGroup1Items4Click, [](TAddNameForm& d) {
    EXPECT_FALSE(d.CheckBox1->isChecked());
    EXPECT_EQ(d.Edit1->text(), QString());
    d.CancelBtn->click();
  });
}

TEST_F(AddNameFormTest, DateIsProposedEditableAndNeverRemembered) {
  AddFiles({"/date/a.txt", "/date/README"});
  Start(&TMainForm::ButtonGroup1Items4Click, QStringLiteral("h_"));
  // Ticked before the date dialog: the tick survives it, hidden.
  Open(&TMainForm::ButtonGroup1Items4Click, [](TAddNameForm& d) {
    d.CheckBox1->click();
    d.CancelBtn->click();
  });

  const std::string before = LocalDateText();
  std::string shown;
  Open(&TMainForm::ButtonGroup1Items8Click, [&](TAddNameForm& d) {
    shown = d.AddedTextNow();
    EXPECT_FALSE(d.CheckBox1->isVisible());
    d.OKBtn->click();  // as proposed
  });
  const std::string after = LocalDateText();
  EXPECT_TRUE(shown == before || shown == after) << shown;
  EXPECT_EQ(NewName(0), "h_a" + shown + ".txt");
  EXPECT_EQ(NewName(1), "h_README" + shown);
  EXPECT_EQ(Status(), QStringLiteral("Add date today"));
  EXPECT_EQ(PreviousAddedText, "h_");

  Open(&TMainForm::ButtonGroup1Items8Click, [&](TAddNameForm& d) {
    d.Edit1->setText(QStringLiteral("_edited"));
    d.OKBtn->click();
  });
  EXPECT_EQ(NewName(0), "h_a" + shown + "_edited.txt");
  EXPECT_EQ(PreviousAddedText, "h_");

  // Back to head: the box shows again, still ticked, with the head text.
  Open(&TMainForm::ButtonGroup1Items4Click, [](TAddNameForm& d) {
    EXPECT_TRUE(d.CheckBox1->isVisible());
    EXPECT_TRUE(d.CheckBox1->isChecked());
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("h_"));
    d.CancelBtn->click();
  });
}

TEST_F(AddNameFormTest, OperationEndingWhileOpenDoesNotChangeWhatOkStarts) {
  AddFiles({"/pending/a.txt"});
  // Numbering is started and still waits for the window's thread when the head
  // dialog opens; it runs inside the dialog's loop and resets currentOperation.
  workspace().currentOperation = operation::kPreviewNumbering;
  workspace().runner.Run();
  ASSERT_TRUE(workspace().runner.busy());
  Open(&TMainForm::ButtonGroup1Items4Click, [this](TAddNameForm& d) {
    EXPECT_EQ(d.ShownOperation(), operation::kPreviewAddHead);
    ASSERT_TRUE(PumpUntil([this] { return !workspace().runner.busy(); }));
    EXPECT_EQ(workspace().currentOperation, 0);
    EXPECT_EQ(NewName(0), "1_a.txt");
    d.Edit1->setText(QStringLiteral("H_"));
    d.OKBtn->click();
  });
  EXPECT_EQ(NewName(0), "H_1_a.txt");  // the head, not Apply: nothing renamed
  EXPECT_EQ(workspace().fileList[0].status, "Ready");
  EXPECT_EQ(Status(), QStringLiteral("[HEAD] Add FileName"));
  EXPECT_EQ(PreviousAddedText, "H_");
}

TEST_F(AddNameFormTest, OkWhileBusyClosesAndStartsNothing) {
  AddFiles({"/busy/a.txt"});
  form().SetStatusText("before", false);
  PreviousAddedText = "kept";
  const int result = Open(&TMainForm::ButtonGroup1Items5Click, [this](TAddNameForm& d) {
    d.Edit1->setText(QStringLiteral("_x"));
    // A pattern run without a pattern: its worker waits for this thread, so the runner
    // is busy when OK is pressed, and once it runs it changes nothing.
    workspace().currentOperation = operation::kPreviewRegexReplace;
    workspace().runner.Run();
    workspace().currentOperation = operation::kPreviewAddTail;  // as the menu left it
    ASSERT_TRUE(workspace().runner.busy());
    d.OKBtn->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(NewName(0), "a.txt");
  EXPECT_EQ(PreviousAddedText, "kept");
  EXPECT_EQ(Status(), QStringLiteral("before"));
  EXPECT_EQ(workspace().currentOperation, operation::kPreviewAddTail);
}

TEST_F(AddNameFormTest, EscapeAndCloseBoxCancel) {
  AddFiles({"/cancel/a.txt"});
  const std::function<void(TAddNameForm&)> ways[] = {
      [](TAddNameForm& d) {
        d.Edit1->setText(QStringLiteral("x"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&d, &escape);
      },
      [](TAddNameForm& d) {
        d.Edit1->setText(QStringLiteral("x"));
        d.close();
      },
  };
  for (const auto& way : ways) {
    EXPECT_EQ(Open(&TMainForm::ButtonGroup1Items4Click, way), QDialog::Rejected);
  }
  EXPECT_EQ(NewName(0), "a.txt");
  EXPECT_EQ(PreviousAddedText, "");
}

}  // namespace
}  // namespace tamsor::test
