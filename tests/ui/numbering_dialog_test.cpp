// "넘버링 설정": where it sits, what it shows, and what its OK changes for Ctrl+N, in this
// run and the next.
#include "ui/numbering_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include "tests/support/temp_dir.h"
#include "tests/support/window_driver.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"
#include "ui/settings.h"

namespace tamsor::test {
namespace {

// Runs the numbering dialog from its menu entry and follows its values in three places: the
// dialog's fields, workspace().numbering, and the settings that are read when the windows open
// again.
class NumberingDialogTest : public WindowFixture {
 protected:
  ui::NumberingDialog& dialog() { return *form().numberingDialog(); }

  // Opens the dialog from its menu entry and runs `whileShown` inside it.
  int Open(const std::function<void(ui::NumberingDialog&)>& whileShown) {
    // `whileShown` is the only step, so it has to close the dialog itself by clicking OK or
    // Cancel.
    const ModalOutcome shown =
        ActInModal(dialog(), [this] { form().numberingOptionsAction->trigger(); }, {whileShown});
    // The checks inside `whileShown` run only if the dialog appears. Without this count, a dialog
    // that never opened would let them be skipped silently.
    EXPECT_EQ(shown.stepsRun, 1);
    return shown.result();
  }

  static QStringList KeptKeys() { return ui::OpenSettings()->allKeys(); }
};

TEST_F(NumberingDialogTest, FollowsNumberingInTheFunctionMenuAndOpensOnTheDefaults) {
  const QList<QAction*> entries = form().functionMenu->actions();
  // indexOf gives -1 for a missing entry, and -1 + 1 would then look at the first entry of the
  // menu. The assertion stops the test before that.
  const auto numbering = entries.indexOf(form().numberingAction);
  ASSERT_GE(numbering, 0);
  EXPECT_EQ(entries.value(numbering + 1), form().numberingOptionsAction);

  const int result = Open([](ui::NumberingDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("넘버링 설정"));
    EXPECT_EQ(d.startSpin->value(), 1);
    EXPECT_EQ(d.stepSpin->value(), 1);
    EXPECT_EQ(d.digitsSpin->text(), QStringLiteral("0"));
    EXPECT_EQ(d.separatorEdit->text(), QStringLiteral("_"));
    EXPECT_EQ(d.positionCombo->currentIndex(), 0);
    EXPECT_FALSE(d.skipFoldersCheck->isChecked());
    EXPECT_EQ(d.skipFoldersCheck->text(), QStringLiteral("폴더는 건너뛰기"));
    EXPECT_EQ(d.OptionsShown(), NumberingOptions{});
    // Below 0 the digits read "auto".
    d.digitsSpin->setFocus();
    // One step down from 0 reaches kAutoDigits, which the box shows as a word instead of a number.
    QTest::keyClick(d.digitsSpin, Qt::Key_Down);
    EXPECT_EQ(d.digitsSpin->text(), QStringLiteral("auto"));
    EXPECT_EQ(d.OptionsShown().digits, NumberingOptions::kAutoDigits);
    d.cancelButton->click();
  });
  EXPECT_EQ(result, QDialog::Rejected);
  // Cancel changes nothing, and keeps nothing.
  EXPECT_EQ(workspace().numbering, NumberingOptions{});
  EXPECT_TRUE(KeptKeys().isEmpty());
}

TEST_F(NumberingDialogTest, OkSetsHowCtrlNNumbersInThisRunAndTheNext) {
  TempDir dir;
  // The order is deliberate: the folder stands between the files, and b.jpg comes before a.jpg, so
  // numbers follow the list's order and not the names.
  AddFiles({dir.WriteFile("b.jpg"), dir.MakeDir("trip"), dir.WriteFile("a.jpg")});
  Open([](ui::NumberingDialog& d) {
    d.startSpin->setValue(9);
    d.digitsSpin->setValue(NumberingOptions::kAutoDigits);
    d.separatorEdit->setText(QStringLiteral("-"));
    d.positionCombo->setCurrentIndex(1);  // at the end, before the extension
    d.skipFoldersCheck->setChecked(true);
    d.okButton->click();
  });
  EXPECT_EQ(RowCount(), 3);  // OK numbers nothing by itself

  // Ctrl+N asks one question before it numbers. The fixture answers it with yes and records it in
  // `questions`.
  answerYes = true;
  QApplication::setActiveWindow(&form());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
  QTest::keyClick(&form(), Qt::Key_N, Qt::ControlModifier);
  WaitIdle();
  ASSERT_EQ(questions.size(), 1);
  // The two files take 9 and 10, both two digits wide; the folder is left out.
  EXPECT_EQ(workspace().fileList[0].newName(), "b-09.jpg");
  // The folder uses up no number either: a.jpg, two rows after b.jpg, gets 10 and not 11.
  EXPECT_EQ(workspace().fileList[1].newName(), "trip");
  EXPECT_EQ(workspace().fileList[2].newName(), "a-10.jpg");
  for (const QString& key : KeptKeys())
    EXPECT_TRUE(key.startsWith(QStringLiteral("numbering/"))) << key.toStdString();

  // Taken as a copy, so the value of the first run is still there to compare with after the
  // windows have been closed and opened again.
  const NumberingOptions chosen = workspace().numbering;
  CloseWindows();
  OpenWindows();
  EXPECT_EQ(workspace().numbering, chosen);
  Open([&chosen](ui::NumberingDialog& d) {
    EXPECT_EQ(d.OptionsShown(), chosen);
    EXPECT_EQ(d.digitsSpin->text(), QStringLiteral("auto"));
    d.cancelButton->click();
  });
}

TEST_F(NumberingDialogTest, KeptValuesOutOfRangeAreTheDefaults) {
  {
    // The inner scope ends the QSettings object before the windows reopen; its destructor writes
    // out any pending changes.
    const std::unique_ptr<QSettings> settings = ui::OpenSettings();
    settings->setValue(QStringLiteral("numbering/start"), QStringLiteral("many"));
    settings->setValue(QStringLiteral("numbering/step"), 5);
    settings->setValue(QStringLiteral("numbering/digits"), 400);
    settings->setValue(QStringLiteral("numbering/position"), 7);
  }
  CloseWindows();
  OpenWindows();
  NumberingOptions expected;
  // Each value is judged by itself: the text "many", 400 digits and position 7 fall back to the
  // defaults, while the valid step of 5 is kept.
  expected.step = 5;
  EXPECT_EQ(workspace().numbering, expected);
}

}  // namespace
}  // namespace tamsor::test
