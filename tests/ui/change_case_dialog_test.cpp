// "대소문자 변경": opened from the Function menu or with Ctrl+K, driven from inside its
// modal loop; what its OK previews, what Cancel leaves, and the preview's way on to
// Cancel Preview and Apply.
#include "ui/change_case_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/support/window_driver.h"
#include "tests/ui/window_fixture.h"
#include "transforms/change_case.h"
#include "ui/main_window.h"
#include "ui/settings.h"

namespace tamsor::test {
namespace {

// Every test here drives the one dialog that the window hands out, so what an accepted OK keeps
// carries over from one showing to the next within a test. OK only starts a run: the new names are
// to be read from the workspace's list after WaitIdle, not straight after the dialog closes.
class ChangeCaseDialogTest : public WindowFixture {
 protected:
  ui::ChangeCaseDialog& dialog() { return *form().changeCaseDialog(); }

  // Opens the dialog from its menu entry and runs `whileShown` inside it, which must
  // close it; returns the dialog's result.
  int Open(const std::function<void(ui::ChangeCaseDialog&)>& whileShown) {
    // Triggering the action blocks in the dialog's modal loop, so the step runs from inside that
    // loop. The count of one shows that the dialog really opened; otherwise the checks inside
    // `whileShown` could be skipped unnoticed.
    const ModalOutcome shown =
        ActInModal(dialog(), [this] { form().changeCaseAction->trigger(); }, {whileShown});
    EXPECT_EQ(shown.stepsRun, 1);
    EXPECT_FALSE(dialog().isVisible());
    return shown.result();
  }

  // The new names in list order, so that one comparison checks their number, order and text.
  std::vector<std::string> NewNames() {
    std::vector<std::string> names;
    for (const FileList::ConstRow row : workspace().fileList)
      names.emplace_back(row.newName());
    return names;
  }
  QString Status() { return form().statusLabel->text(); }
};

TEST_F(ChangeCaseDialogTest, CtrlKOpensItAndOkPreviewsTheCaseChosen) {
  AddFiles({"/srv/case/Café notes.txt", "/srv/case/photo.jpeg", "/srv/case/README"});
  // Qt delivers a window's shortcut only while that window is active, so the key press below would
  // be lost without this wait.
  form().activateWindow();
  ASSERT_TRUE(PumpUntil([this] { return QApplication::activeWindow() == &form(); },
                        std::chrono::seconds(5)));
  const ModalOutcome shown =
      ActInModal(dialog(), [this] { QTest::keyClick(&form(), Qt::Key_K, Qt::ControlModifier); },
                 {[](ui::ChangeCaseDialog& d) {
                   // The focus checks further down need the dialog to be active. On a timeout the
                   // step rejects before it returns, as a bare return would leave the modal loop
                   // without an end.
                   if (!PumpUntil([&d] { return QApplication::activeWindow() == &d; },
                                  std::chrono::seconds(5))) {
                     ADD_FAILURE() << "the dialog never became the active window";
                     d.reject();
                     return;
                   }
                   EXPECT_TRUE(d.isModal());
                   EXPECT_EQ(d.windowTitle(), QStringLiteral("대소문자 변경"));
                   EXPECT_EQ(d.upperRadio->text(), QStringLiteral("모두 대문자"));
                   EXPECT_EQ(d.lowerRadio->text(), QStringLiteral("모두 소문자"));
                   EXPECT_EQ(d.titleRadio->text(), QStringLiteral("단어마다 첫 글자 대문자"));
                   EXPECT_EQ(d.sentenceRadio->text(), QStringLiteral("문장 첫 글자만 대문자"));
                   EXPECT_EQ(d.partLabel->buddy(), d.partCombo);
                   ASSERT_EQ(d.partCombo->count(), 3);
                   EXPECT_EQ(d.partCombo->itemText(0), QStringLiteral("이름"));
                   EXPECT_EQ(d.partCombo->itemText(1), QStringLiteral("확장자"));
                   EXPECT_EQ(d.partCombo->itemText(2), QStringLiteral("이름과 확장자"));
                   EXPECT_EQ(d.removeAccentsCheck->text(), QStringLiteral("악센트 없애기 (é → e)"));
                   EXPECT_EQ(d.okButton->text(), QStringLiteral("확인"));
                   EXPECT_EQ(d.cancelButton->text(), QStringLiteral("취소"));
                   EXPECT_TRUE(d.okButton->isDefault());
                   // The defaults: lower case, for the name and the extension, accents kept.
                   EXPECT_TRUE(d.lowerRadio->isChecked());
                   EXPECT_EQ(d.CaseOptionsNow(),
                             (CaseOptions{LetterCase::kLower, CasePart::kNameAndExtension, false}));
                   // The keyboard starts on the case chosen, and the arrows move the choice.
                   EXPECT_EQ(QApplication::focusWidget(), d.lowerRadio);
                   QTest::keyClick(d.lowerRadio, Qt::Key_Up);
                   EXPECT_TRUE(d.upperRadio->isChecked());
                   // The combo's index is the CasePart value itself, so the order of its items and
                   // the order of the enum have to stay in step.
                   d.partCombo->setCurrentIndex(static_cast<int>(CasePart::kExtension));
                   d.okButton->click();
                 }});
  ASSERT_EQ(shown.stepsRun, 1);
  EXPECT_EQ(dialog().result(), QDialog::Accepted);
  WaitIdle();
  // Upper case for the extension alone: "txt" becomes "TXT" while "Café notes", with its accent,
  // stays as it was.
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"Café notes.TXT", "photo.JPEG", "README"}));
  EXPECT_EQ(workspace().fileList[0].statusText(), "Ready");
  EXPECT_EQ(workspace().fileList[2].statusText(), "");  // no extension: nothing to change
  EXPECT_EQ(Status(), "Change Case");
}

TEST_F(ChangeCaseDialogTest, TheControlsAreWhatTheRunReads) {
  // Mixed case, two dots and an accented first letter give each row of the table below something
  // to change.
  const std::string title = "élan vital.Tar.GZ";
  AddFiles({"/srv/case/" + title});
  // Member pointers let one loop click each of the four radio buttons. Together the rows also use
  // all three parts, and accents both kept and removed.
  const struct {
    QRadioButton* ui::ChangeCaseDialog::*radio;
    CaseOptions options;
  } cases[] = {
      {&ui::ChangeCaseDialog::upperRadio, {LetterCase::kUpper, CasePart::kName, false}},
      {&ui::ChangeCaseDialog::lowerRadio, {LetterCase::kLower, CasePart::kNameAndExtension, true}},
      {&ui::ChangeCaseDialog::titleRadio, {LetterCase::kTitle, CasePart::kExtension, false}},
      {&ui::ChangeCaseDialog::sentenceRadio,
       {LetterCase::kSentence, CasePart::kNameAndExtension, true}},
  };
  for (const auto& c : cases) {
    // The expected name comes from the transform called directly, so this test checks that the
    // controls reach it, not the casing rules themselves.
    const std::string expected = ChangeCase(title, c.options, workspace().codePage);
    SCOPED_TRACE(expected);
    // If the expected name equalled the title, a run that did nothing would pass.
    ASSERT_NE(expected, title);
    // Puts the new name back to the title, so that the result of the round before cannot pass for
    // this one's.
    for (const FileList::Row row : workspace().fileList)
      row.SetNewName(row.title());
    EXPECT_EQ(Open([&](ui::ChangeCaseDialog& d) {
                (d.*c.radio)->click();
                d.partCombo->setCurrentIndex(static_cast<int>(c.options.part));
                // Set rather than clicked, because the box starts from the options kept by the
                // round before: the third round opens with it ticked and needs it clear.
                d.removeAccentsCheck->setChecked(c.options.removeAccents);
                EXPECT_EQ(d.CaseOptionsNow(), c.options);
                d.okButton->click();
              }),
              QDialog::Accepted);
    WaitIdle();
    EXPECT_EQ(NewNames(), std::vector<std::string>{expected});
    // The next showing starts from what OK was pressed on.
    EXPECT_EQ(dialog().KeptOptions(), c.options);
  }
  // The previews read the dialog itself.
  EXPECT_EQ(workspace().caseInputs, static_cast<const CaseInputSource*>(&dialog()));
}

TEST_F(ChangeCaseDialogTest, CancelChangesNothingAndTheNextShowingForgetsItsChoices) {
  AddFiles({"/srv/case/Mixed Case.Txt"});
  EXPECT_EQ(Open([](ui::ChangeCaseDialog& d) {
              d.titleRadio->click();
              d.partCombo->setCurrentIndex(static_cast<int>(CasePart::kName));
              d.removeAccentsCheck->click();
              d.cancelButton->click();
            }),
            QDialog::Rejected);
  // Checked without waiting first, since WaitIdle would let a wrongly started run finish and hide
  // it.
  EXPECT_FALSE(workspace().runner.busy());
  EXPECT_EQ(NewNames(), std::vector<std::string>{"Mixed Case.Txt"});
  EXPECT_EQ(workspace().fileList[0].statusText(), "");
  EXPECT_NE(Status(), "Change Case");
  Open([](ui::ChangeCaseDialog& d) {
    EXPECT_TRUE(d.lowerRadio->isChecked());
    EXPECT_EQ(d.partCombo->currentIndex(), static_cast<int>(CasePart::kNameAndExtension));
    EXPECT_FALSE(d.removeAccentsCheck->isChecked());
    d.reject();
  });
  // The cancelled choices (title case, name only, accents removed) did not reach the saved
  // settings either.
  EXPECT_EQ(ui::SavedCaseOptions(),
            (CaseOptions{LetterCase::kLower, CasePart::kNameAndExtension, false}));
}

TEST_F(ChangeCaseDialogTest, OkWhileBusyClosesTheDialogAndStartsNothing) {
  AddFiles({"/srv/case/a.txt"});
  ui::ChangeCaseDialog& d = dialog();
  // Shown without the modal helper, so that control comes straight back and the second OK can be
  // pressed while the first one's run is still pending.
  d.show();
  d.upperRadio->click();
  d.okButton->click();
  ASSERT_TRUE(workspace().runner.busy());
  EXPECT_FALSE(d.isVisible());
  d.show();
  d.titleRadio->click();
  d.okButton->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // Accepted is only how the dialog closed. The kept options still hold the upper case of the
  // first OK, not the title case of the second.
  EXPECT_EQ(d.KeptOptions().letterCase, LetterCase::kUpper);  // the refused OK kept nothing
  WaitIdle();
  // The pending run reads the controls when it runs: title case by then.
  EXPECT_EQ(NewNames(), std::vector<std::string>{"A.Txt"});
}

TEST_F(ChangeCaseDialogTest, APreviewLikeTheOthersCancelledOrApplied) {
  // Apply renames on disk, so this test needs a real file, unlike the made-up /srv paths of the
  // others.
  const TempDir dir;
  AddFiles({dir.WriteFile("report one.txt")});
  // Used twice: the second call has to reach the same name again from the list that Cancel Preview
  // has put back.
  const auto preview = [this] {
    Open([](ui::ChangeCaseDialog& d) {
      d.upperRadio->click();
      d.partCombo->setCurrentIndex(static_cast<int>(CasePart::kName));
      d.okButton->click();
    });
    WaitIdle();
    EXPECT_EQ(NewNames(), std::vector<std::string>{"REPORT ONE.txt"});
  };
  preview();
  // Stays set to the end of the test, so a question from Cancel Preview or from Apply is answered
  // Yes.
  answerYes = true;
  form().cancelPreviewAction->trigger();
  WaitIdle();
  EXPECT_EQ(NewNames(), std::vector<std::string>{"report one.txt"});

  preview();
  form().applyAction->trigger();
  WaitIdle();
  // The two names differ only in case, so this pair of checks relies on a file system that tells
  // case apart.
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/REPORT ONE.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/report one.txt"));
}

TEST_F(ChangeCaseDialogTest, SitsInTheFunctionMenuAfterTheNumberingInBothLanguages) {
  const QList<QAction*> entries = form().functionMenu->actions();
  const auto at = entries.indexOf(form().changeCaseAction);
  // indexOf gives -1 for a missing entry, so this covers both a missing entry and one with nothing
  // before it, and keeps `at - 1` a valid index.
  ASSERT_GE(at, 1);
  EXPECT_EQ(entries.value(at - 1), form().numberingOptionsAction);
  EXPECT_EQ(form().changeCaseAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
  // No other entry of the window answers to the same key.
  for (const QAction* other : form().findChildren<QAction*>()) {
    // The entry itself is among the window's actions and would always match its own shortcut.
    if (other != form().changeCaseAction) {
      EXPECT_NE(other->shortcut(), form().changeCaseAction->shortcut())
          << other->text().toStdString();
    }
  }
  EXPECT_EQ(form().changeCaseAction->text(), QStringLiteral("대소문자 변경(&K)..."));
  // The switch must also reach the dialog that already exists: its title, a radio button and a
  // combo item are read without showing it again.
  form().englishAction->trigger();
  EXPECT_EQ(form().changeCaseAction->text(), QStringLiteral("Change Ca&se..."));
  EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Change Case"));
  EXPECT_EQ(dialog().upperRadio->text(), QStringLiteral("UPPER"));
  EXPECT_EQ(dialog().partCombo->itemText(2), QStringLiteral("name and extension"));
  form().koreanAction->trigger();
  EXPECT_EQ(form().changeCaseAction->text(), QStringLiteral("대소문자 변경(&K)..."));
}

}  // namespace
}  // namespace tamsor::test
