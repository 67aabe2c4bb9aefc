/*
 * Builds the About box once and then reacts to events. The constructor creates the widgets, sets
 * this dialog as event filter on the two link labels, and finishes with FillThanks and
 * RetranslateUi, which need the thanks field and the button to exist. After that a language change
 * runs RetranslateUi again, and showing the box redraws the picture and centres the dialog. A left
 * click on a link label arrives in eventFilter, which hands a URL to openUrl.
 */
#include "ui/about_dialog.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/design_pixels.h"
#include "ui/icons.h"
#include "ui/program_texts.h"

namespace tamsor::ui {

// Both texts are decoded with QString::fromLatin1, for the label and again for the URL, so a
// character outside Latin-1 would come out wrong in both.
const char* const AboutDialog::kContactMail = "tamsor-renamer@users.noreply.github.com";
const char* const AboutDialog::kWebPage = "https://github.com/tamsor-renamer/tamsor-renamer";

namespace {

// The label only looks like a link: QLabel has no clicked signal for plain text, so the caller
// must install the event filter that makes it work.
QLabel* LinkLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  PaintCaptionBlue(*label);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent), openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
  const DesignPixels px(*this);

  panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Box | QFrame::Sunken);  // lowered outside, raised inside
  pictureLabel = new QLabel(panel);
  pictureLabel->setFixedSize(px(39), px(50));
  pictureLabel->setAlignment(Qt::AlignCenter);
  productNameLabel = new QLabel(QStringLiteral("Product Name : ") + ProgramTitle(), panel);
  versionLabel = new QLabel(QStringLiteral("Version : "), panel);
  freewareLabel = new QLabel(QStringLiteral("Freeware"), panel);
  authorLabel = new QLabel(QStringLiteral("By Halvek"), panel);
  authorLabel->setWordWrap(true);
  mailLink = LinkLabel(QStringLiteral("E-mail : ") + QString::fromLatin1(kContactMail), panel);
  webLink = LinkLabel(QStringLiteral("Blog : ") + QString::fromLatin1(kWebPage), panel);
  mailLink->installEventFilter(this);
  webLink->installEventFilter(this);

  auto* panelLayout = new QGridLayout(panel);
  panelLayout->setContentsMargins(px(18), px(13), px(8), px(8));
  panelLayout->setHorizontalSpacing(px(30));
  // The picture spans rows 0 to 2. Row 2 holds nothing else and takes the spare height, which
  // keeps the note row and the links at the bottom.
  panelLayout->addWidget(pictureLabel, 0, 0, 3, 1, Qt::AlignTop);
  panelLayout->addWidget(productNameLabel, 0, 1);
  panelLayout->addWidget(versionLabel, 1, 1, Qt::AlignHCenter);
  panelLayout->setRowStretch(2, 1);
  panelLayout->setRowMinimumHeight(2, px(30));
  auto* noteRow = new QHBoxLayout;
  noteRow->addWidget(freewareLabel);
  noteRow->addStretch(1);
  noteRow->addWidget(authorLabel);
  panelLayout->addLayout(noteRow, 3, 1);
  auto* links = new QVBoxLayout;
  links->setContentsMargins(px(25), px(8), 0, 0);
  links->addWidget(mailLink);
  links->addWidget(webLink);
  panelLayout->addLayout(links, 4, 1);

  thanksGroup = new QGroupBox(QStringLiteral("Thank to"), this);
  thanksText = new QPlainTextEdit(thanksGroup);
  thanksText->setReadOnly(true);
  thanksText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  thanksText->setFixedHeight(px(53));
  auto* groupLayout = new QVBoxLayout(thanksGroup);
  groupLayout->setContentsMargins(px(2), px(2), px(2), px(2));
  groupLayout->addWidget(thanksText);

  okButton = new QPushButton(this);
  okButton->setDefault(true);
  okButton->setMinimumWidth(px(75));
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(8), px(8), px(8), px(8));
  layout->setSpacing(px(6));
  layout->addWidget(panel, 1);
  layout->addWidget(thanksGroup);
  layout->addWidget(okButton, 0, Qt::AlignHCenter);

  FillThanks();
  // The thanks are the list under "Thank to".
  thanksText->setAccessibleName(thanksGroup->title());
  RetranslateUi();
}

void AboutDialog::RetranslateUi() {
  // Only the caption and the button change with the language: the rest of the box is
  // in English in every language.
  setWindowTitle(tr("정보"));
  okButton->setText(tr("확인"));
  FixSizeForCaptions(*this, 298, 284);
}

void AboutDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    RetranslateUi();
  QDialog::changeEvent(event);
}

// setPlainText replaces the whole text and each append adds a paragraph, so a second call would
// not double the list.
void AboutDialog::FillThanks() {
  // Those whose work the program stands on.
  thanksText->setPlainText(QStringLiteral(" - The Qt Project"));
  for (const char* line : {" - PCRE2", " - GoogleTest", " - CMake", " - GCC", " - Debian"})
    thanksText->appendPlainText(QString::fromUtf8(line));
  thanksText->appendPlainText(QStringLiteral(" - Everyone who tried ") + ProgramTitle());
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
  // These tests come before the casts because they are what make them valid: the event type for
  // QMouseEvent, the two pointers for QLabel.
  if (event->type() == QEvent::MouseButtonRelease && (watched == mailLink || watched == webLink)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    auto* label = static_cast<QLabel*>(watched);
    // Qt sends the release to the label that was pressed, even with the pointer elsewhere. The
    // position is relative to the label, so with a label 200 wide a release at x = 210 opens
    // nothing.
    if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
      if (watched == mailLink) {
        openUrl(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(kContactMail)));
      } else {
        openUrl(QUrl(QString::fromLatin1(kWebPage)));
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
  // No cancel button, so Escape closes nothing; the close box and OK still do.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // QDialog's own handler would reject the dialog on this key, so the return has to come before
    // it.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void AboutDialog::showEvent(QShowEvent* event) {
  // The program's own picture, the same as the main window's icon. Drawn for the
  // screen the box is on, so it stays sharp where pixels are small.
  const int side = std::min(pictureLabel->width(), pictureLabel->height());
  // The square takes the shorter side: a 39 by 50 label gives 39, and a pixel ratio of 2 asks for
  // 78 by 78 device pixels.
  pictureLabel->setPixmap(WindowIcon().pixmap(QSize(side, side), devicePixelRatioF()));
  QDialog::showEvent(event);
  CentreOnScreen(*this);
}

}  // namespace tamsor::ui
