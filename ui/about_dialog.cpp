#include "ui/about_box.h"

#include <QDesktopServices>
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

const char* const TAboutBox::kContactMail = "tamsor-renamer@users.noreply.github.com";
const char* const TAboutBox::kWebPage = "https://github.com/tamsor-renamer/tamsor-renamer";

namespace {

QLabel* LinkLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  tamsor::ui::PaintCaptionBlue(*label);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent), OpenUrl([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
  setWindowTitle(QStringLiteral("정보"));
  const tamsor::ui::DesignPixels px(*this);

  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);  // lowered outside, raised inside
  Image1 = new QLabel(Panel1);
  Image1->setFixedSize(px(39), px(50));
  Image1->setAlignment(Qt::AlignCenter);
  ProductName = new QLabel(QStringLiteral("Product Name : ") + tamsor::ui::ProgramTitle(), Panel1);
  Version = new QLabel(QStringLiteral("Version : "), Panel1);
  Label3 = new QLabel(QStringLiteral("Freeware"), Panel1);
  Comments = new QLabel(QStringLiteral("By Halvek"), Panel1);
  Comments->setWordWrap(true);
  Label1 = LinkLabel(QStringLiteral("E-mail : ") + QString::fromLatin1(kContactMail), Panel1);
  Label2 = LinkLabel(QStringLiteral("Blog : ") + QString::fromLatin1(kWebPage), Panel1);
  Label1->installEventFilter(this);
  Label2->installEventFilter(this);

  auto* panelLayout = new QGridLayout(Panel1);
  panelLayout->setContentsMargins(px(18), px(13), px(8), px(8));
  panelLayout->setHorizontalSpacing(px(30));
  panelLayout->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
  panelLayout->addWidget(ProductName, 0, 1);
  panelLayout->addWidget(Version, 1, 1, Qt::AlignHCenter);
  panelLayout->setRowStretch(2, 1);
  panelLayout->setRowMinimumHeight(2, px(30));
  auto* noteRow = new QHBoxLayout;
  noteRow->addWidget(Label3);
  noteRow->addStretch(1);
  noteRow->addWidget(Comments);
  panelLayout->addLayout(noteRow, 3, 1);
  auto* links = new QVBoxLayout;
  links->setContentsMargins(px(25), px(8), 0, 0);
  links->addWidget(Label1);
  links->addWidget(Label2);
  panelLayout->addLayout(links, 4, 1);

  GroupBox1 = new QGroupBox(QStringLiteral("Thank to"), this);
  Memo1 = new QPlainTextEdit(GroupBox1);
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setFixedHeight(px(53));
  auto* groupLayout = new QVBoxLayout(GroupBox1);
  groupLayout->setContentsMargins(px(2), px(2), px(2), px(2));
  groupLayout->addWidget(Memo1);

  OKButton = new QPushButton(QStringLiteral("확인"), this);
  OKButton->setDefault(true);
  OKButton->setMinimumWidth(px(75));
  connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(8), px(8), px(8), px(8));
  layout->setSpacing(px(6));
  layout->addWidget(Panel1, 1);
  layout->addWidget(GroupBox1);
  layout->addWidget(OKButton, 0, Qt::AlignHCenter);
  setFixedSize(sizeHint().expandedTo(QSize(px(298), px(284))));

  FormCreate();
}

void TAboutBox::FormCreate() {
  // Those whose work the program stands on.
  Memo1->setPlainText(QStringLiteral(" - The Qt Project"));
  for (const char* line : {" - PCRE2", " - GoogleTest", " - CMake", " - GCC", " - Debian"})
    Memo1->appendPlainText(QString::fromUtf8(line));
  Memo1->appendPlainText(QStringLiteral(" - Everyone who tried ") + tamsor::ui::ProgramTitle());
}

void TAboutBox::OKButtonClick() {
  accept();
}

void TAboutBox::Label1Click() {
  OpenUrl(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(kContactMail)));
}

void TAboutBox::Label2Click() {
  OpenUrl(QUrl(QString::fromLatin1(kWebPage)));
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && (watched == Label1 || watched == Label2)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    auto* label = static_cast<QLabel*>(watched);
    if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
      if (watched == Label1) {
        Label1Click();
      } else {
        Label2Click();
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  // No cancel button, so Escape closes nothing; the close box and OK still do.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TAboutBox::showEvent(QShowEvent* event) {
  // The program's own picture, the same as the main window's icon. Drawn for the
  // screen the box is on, so it stays sharp where pixels are small.
  const int side = std::min(Image1->width(), Image1->height());
  Image1->setPixmap(tamsor::ui::WindowIcon().pixmap(QSize(side, side), devicePixelRatioF()));
  QDialog::showEvent(event);
  tamsor::ui::CentreOnScreen(*this);
}
