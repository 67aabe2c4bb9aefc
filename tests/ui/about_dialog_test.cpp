/*
 * Checks the about box on its own and as the main window opens it. The modal tests go through
 * ShowModal or ActInModal, which run a callback inside the dialog's own loop; that callback has to
 * close the box, since exec() returns only then. What is true only while the box is open is
 * therefore copied into locals there and judged after the loop ends. Click and Key send events
 * straight to a widget, so their effect can be read on the next line.
 */
#include "ui/about_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QUrl>
#include <chrono>
#include <functional>
#include <vector>

#include "tests/support/window_driver.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"

namespace {

// Sets the version as the main window's command does, then runs the modal box
// until `press` (run inside its loop) has closed it. A box the test failed to close
// is closed with -1 after ten seconds, so a broken test fails instead of hanging.
int ShowModal(tamsor::ui::AboutDialog& box, const std::function<void()>& press) {
  box.versionLabel->setText(QStringLiteral("Version : ") + QStringLiteral("1.00 KOR"));
  // Starts at -2, which is neither a QDialog result code nor the guard's -1, so the three cases
  // stay distinguishable.
  int result = tamsor::test::ModalOutcome::kNotFinished;
  tamsor::test::ActInModal(
      box, [&] { result = box.exec(); }, {[&press](tamsor::ui::AboutDialog&) { press(); }}, {},
      std::chrono::seconds(10));
  return result;
}

// Presses and releases at the widget's centre: a 100 by 20 label is hit at (50, 10). The release
// lists no button as still held, because Qt's button state on a release leaves out the one just
// let go.
void Click(QWidget* widget) {
  const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
  const QPointF global = widget->mapToGlobal(inside);
  QMouseEvent press(QEvent::MouseButtonPress, inside, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, inside, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
}

void Key(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
}

TEST(AboutDialog, ShowsItsTexts) {
  tamsor::ui::AboutDialog box;
  EXPECT_EQ(box.windowTitle(), QStringLiteral("정보"));
  EXPECT_EQ(box.productNameLabel->text(), QStringLiteral("Product Name : Tamsor Renamer"));
  EXPECT_EQ(box.versionLabel->text(), QStringLiteral("Version : "));  // until first shown
  EXPECT_EQ(box.authorLabel->text(), QStringLiteral("By Halvek"));
  EXPECT_EQ(box.mailLink->text(), QStringLiteral("E-mail : ") +
                                      QString::fromLatin1(tamsor::ui::AboutDialog::kContactMail));
  EXPECT_EQ(box.webLink->text(),
            QStringLiteral("Blog : ") + QString::fromLatin1(tamsor::ui::AboutDialog::kWebPage));
  EXPECT_EQ(box.thanksGroup->title(), QStringLiteral("Thank to"));
  EXPECT_EQ(box.okButton->text(), QStringLiteral("확인"));
  EXPECT_TRUE(box.okButton->isDefault());
  EXPECT_EQ(box.thanksText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(box.minimumSize(), box.maximumSize()) << "a fixed-size dialog";
}

// The second round uses the same box, so text appended at each showing instead of replaced would
// be caught: the thanks would come to 14 lines, and the version would repeat itself.
TEST(AboutDialog, OpenedTwiceKeepsVersionAndSevenThanks) {
  tamsor::ui::AboutDialog box;
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    QString versionWhileShown;
    const int result = ShowModal(box, [&] {
      versionWhileShown = box.versionLabel->text();
      box.okButton->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(versionWhileShown, QStringLiteral("Version : 1.00 KOR"));
    QStringList lines = box.thanksText->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 7);
    for (const QString& line : lines) {
      // The prefix is three characters long, so a size above 3 means that something follows the
      // dash.
      EXPECT_TRUE(line.startsWith(QStringLiteral(" - ")) && line.size() > 3) << line.toStdString();
    }
    // removeDuplicates() returns how many entries it dropped; 0 means that the seven lines all
    // differ.
    EXPECT_EQ(lines.removeDuplicates(), 0);
  }
}

TEST(AboutDialog, ThanksCannotBeEdited) {
  tamsor::ui::AboutDialog box;
  const QString before = box.thanksText->toPlainText();
  EXPECT_TRUE(box.thanksText->isReadOnly());
  box.show();
  box.thanksText->setFocus();
  Key(box.thanksText, Qt::Key_X);
  Key(box.thanksText, Qt::Key_Backspace);
  Key(box.thanksText, Qt::Key_Delete);
  EXPECT_EQ(box.thanksText->toPlainText(), before);
}

TEST(AboutDialog, LinksOpenWhatTheyShow) {
  tamsor::ui::AboutDialog box;
  std::vector<QUrl> opened;
  // Records the addresses instead of letting the box open them, in click order: mail first, then
  // web. The click on the product name must add nothing, hence exactly two entries.
  box.openUrl = [&opened](const QUrl& url) { opened.push_back(url); };
  int result = ShowModal(box, [&] {
    Click(box.mailLink);
    Click(box.webLink);
    Click(box.productNameLabel);  // not a link
    EXPECT_TRUE(box.isVisible()) << "a link leaves the box open";
    box.okButton->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  ASSERT_EQ(opened.size(), 2u);
  // Cuts the nine characters of the caption off the label, leaving the address the user sees to
  // compare with the one opened.
  const QString mail = box.mailLink->text().mid(QStringLiteral("E-mail : ").size());
  EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(opened[0].toString(), QStringLiteral("mailto:") + mail);
  EXPECT_EQ(opened[1].toString(), box.webLink->text().mid(QStringLiteral("Blog : ").size()));
  EXPECT_EQ(opened[1].scheme(), QStringLiteral("https"));
}

TEST(AboutDialog, EscapeDoesNothingButEnterAndCloseBoxClose) {
  tamsor::ui::AboutDialog box;
  bool openAfterEscape = false;
  int result = ShowModal(box, [&] {
    Key(&box, Qt::Key_Escape);
    openAfterEscape = box.isVisible();
    // Sent to the dialog itself, Return reaches QDialog's key handling, which clicks the default
    // button; that gives Accepted.
    Key(&box, Qt::Key_Return);
  });
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(result, QDialog::Accepted);

  result = ShowModal(box, [&] { box.close(); });
  // Any result but the guard's will do here: the point is that close() ended the loop by itself.
  EXPECT_NE(result, -1) << "the close box did not close the box";
  EXPECT_FALSE(box.isVisible());
}

// Through the Help menu's command, as the user opens it.
class AboutFromMainWindow : public tamsor::test::WindowFixture {};

// Here OpenAbout has to supply the version, as ShowModal is not involved. The locals are fresh in
// each round, so the second showing cannot pass on values left by the first.
TEST_F(AboutFromMainWindow, HelpCommandShowsVersionEachTime) {
  for (int showing = 0; showing < 2; ++showing) {
    QString versionWhileShown;
    int lines = 0;
    const tamsor::test::ModalOutcome shown = tamsor::test::ActInModal(
        *form().aboutDialog(), [this] { form().OpenAbout(); }, {[&](tamsor::ui::AboutDialog& box) {
          versionWhileShown = box.versionLabel->text();
          // A plain text document holds one block per line, so this counts the lines of thanks.
          lines = box.thanksText->document()->blockCount();
          box.okButton->click();
        }});
    EXPECT_EQ(shown.stepsRun, 1);
    EXPECT_FALSE(form().aboutDialog()->isVisible());
    EXPECT_EQ(versionWhileShown, QStringLiteral("Version : 1.00 KOR"));
    EXPECT_EQ(lines, 7);
  }
}

}  // namespace
