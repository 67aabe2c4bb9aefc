#include "ui/about_box.h"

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
#include "ui/forms.h"

namespace {

// Sets the version as the main window's command does, then runs the modal box
// until `press` (run inside its loop) has closed it. A box the test failed to close
// is closed with -1 after ten seconds, so a broken test fails instead of hanging.
int ShowModal(TAboutBox& box, const std::function<void()>& press) {
  box.Version->setText(QStringLiteral("Version : ") + QStringLiteral("1.00 KOR"));
  int result = tamsor::test::ModalOutcome::kNotFinished;
  tamsor::test::ActInModal(
      box, [&] { result = box.exec(); }, {[&press](TAboutBox&) { press(); }}, {},
      std::chrono::seconds(10));
  return result;
}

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

TEST(AboutBox, ShowsItsTexts) {
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), QStringLiteral("정보"));
  EXPECT_EQ(box.ProductName->text(), QStringLiteral("Product Name : Tamsor Renamer"));
  EXPECT_EQ(box.Version->text(), QStringLiteral("Version : "));  // until first shown
  EXPECT_EQ(box.Comments->text(), QStringLiteral("By Halvek"));
  EXPECT_EQ(box.Label1->text(),
            QStringLiteral("E-mail : ") + QString::fromLatin1(TAboutBox::kContactMail));
  EXPECT_EQ(box.Label2->text(),
            QStringLiteral("Blog : ") + QString::fromLatin1(TAboutBox::kWebPage));
  EXPECT_EQ(box.GroupBox1->title(), QStringLiteral("Thank to"));
  EXPECT_EQ(box.OKButton->text(), QStringLiteral("확인"));
  EXPECT_TRUE(box.OKButton->isDefault());
  EXPECT_EQ(box.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(box.minimumSize(), box.maximumSize()) << "a fixed-size dialog";
}

TEST(AboutBox, OpenedTwiceKeepsVersionAndSevenThanks) {
  TAboutBox box;
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    QString versionWhileShown;
    const int result = ShowModal(box, [&] {
      versionWhileShown = box.Version->text();
      box.OKButton->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(versionWhileShown, QStringLiteral("Version : 1.00 KOR"));
    QStringList lines = box.Memo1->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 7);
    for (const QString& line : lines) {
      EXPECT_TRUE(line.startsWith(QStringLiteral(" - ")) && line.size() > 3) << line.toStdString();
    }
    EXPECT_EQ(lines.removeDuplicates(), 0);
  }
}

TEST(AboutBox, MemoCannotBeEdited) {
  TAboutBox box;
  const QString before = box.Memo1->toPlainText();
  EXPECT_TRUE(box.Memo1->isReadOnly());
  box.show();
  box.Memo1->setFocus();
  Key(box.Memo1, Qt::Key_X);
  Key(box.Memo1, Qt::Key_Backspace);
  Key(box.Memo1, Qt::Key_Delete);
  EXPECT_EQ(box.Memo1->toPlainText(), before);
}

TEST(AboutBox, LinksOpenWhatTheyShow) {
  TAboutBox box;
  std::vector<QUrl> opened;
  box.OpenUrl = [&opened](const QUrl& url) { opened.push_back(url); };
  int result = ShowModal(box, [&] {
    Click(box.Label1);
    Click(box.Label2);
    Click(box.ProductName);  // not a link
    EXPECT_TRUE(box.isVisible()) << "a link leaves the box open";
    box.OKButton->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  ASSERT_EQ(opened.size(), 2u);
  const QString mail = box.Label1->text().mid(QStringLiteral("E-mail : ").size());
  EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(opened[0].toString(), QStringLiteral("mailto:") + mail);
  EXPECT_EQ(opened[1].toString(), box.Label2->text().mid(QStringLiteral("Blog : ").size()));
  EXPECT_EQ(opened[1].scheme(), QStringLiteral("https"));
}

TEST(AboutBox, EscapeDoesNothingButEnterAndCloseBoxClose) {
  TAboutBox box;
  bool openAfterEscape = false;
  int result = ShowModal(box, [&] {
    Key(&box, Qt::Key_Escape);
    openAfterEscape = box.isVisible();
    Key(&box, Qt::Key_Return);
  });
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(result, QDialog::Accepted);

  result = ShowModal(box, [&] { box.close(); });
  EXPECT_NE(result, -1) << "the close box did not close the box";
  EXPECT_FALSE(box.isVisible());
}

// Through the Help menu's command, as the user opens it.
class AboutFromMainWindow : public tamsor::test::WindowFixture {};

TEST_F(AboutFromMainWindow, HelpCommandShowsVersionEachTime) {
  for (int showing = 0; showing < 2; ++showing) {
    QString versionWhileShown;
    int lines = 0;
    const tamsor::test::ModalOutcome shown =
        tamsor::test::ActInModal(*AboutBox, [this] { form().About1Click(); }, {[&](TAboutBox& box) {
          versionWhileShown = box.Version->text();
          lines = box.Memo1->document()->blockCount();
          box.OKButton->click();
        }});
    EXPECT_EQ(shown.stepsRun, 1);
    EXPECT_FALSE(AboutBox->isVisible());
    EXPECT_EQ(versionWhileShown, QStringLiteral("Version : 1.00 KOR"));
    EXPECT_EQ(lines, 7);
  }
}

}  // namespace
