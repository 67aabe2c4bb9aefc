// The program's picture: the installed SVG is what the window and the About box show,
// drawn by Qt's SVG icon engine at every size asked for.
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "tests/support/temp_dir.h"
#include "tests/ui/window_fixture.h"
#include "ui/about_dialog.h"
#include "ui/icons.h"
#include "ui/main_window.h"

namespace tamsor::test {
namespace {

// Colours of the SVG, in its 128-unit grid: the label being rewritten and the pencil.
constexpr QRgb kLabelBlue = 0xff1d4fbf;
constexpr QRgb kPencilOrange = 0xfff2a516;

bool Near(QRgb a, QRgb b) {
  auto close = [](int x, int y) { return std::abs(x - y) <= 8; };
  return close(qRed(a), qRed(b)) && close(qGreen(a), qGreen(b)) && close(qBlue(a), qBlue(b)) &&
         close(qAlpha(a), qAlpha(b));
}

QImage Picture(const QIcon& icon, int side) {
  return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ProgramIconTest, TheBuiltInPictureIsTheInstalledFile) {
  QFile resource(QStringLiteral(":/icons/tamsor-renamer.svg"));
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
  const QByteArray built = resource.readAll();
  const std::string installed = ReadFile(TAMSOR_SOURCE_DIR "/data/tamsor-renamer.svg");
  EXPECT_EQ(std::string(built.constData(), static_cast<std::size_t>(built.size())), installed);
}

TEST(ProgramIconTest, DrawnSharpAtEverySizeTheDesktopAsks) {
  const QIcon icon = ui::WindowIcon();
  ASSERT_FALSE(icon.isNull());
  for (const int side : {16, 32, 48, 128, 256}) {
    SCOPED_TRACE(side);
    const QImage image = Picture(icon, side);
    ASSERT_EQ(image.size(), QSize(side, side));
    const double unit = side / 128.0;
    auto at = [&](double x, double y) { return image.pixel(int(x * unit), int(y * unit)); };
    // The corner is clear, the label and the pencil have their colours: the SVG was
    // drawn, not a stand-in or an empty square.
    EXPECT_EQ(qAlpha(at(1, 1)), 0);
    if (side >= 32) {
      EXPECT_TRUE(Near(at(60, 47), kLabelBlue)) << std::hex << at(60, 47);
      EXPECT_TRUE(Near(at(100, 84), kPencilOrange)) << std::hex << at(100, 84);
    }
  }
}

class ProgramIconWindowTest : public WindowFixture {};

TEST_F(ProgramIconWindowTest, TheWindowAndTheAboutBoxShowIt) {
  const QImage expected = Picture(ui::WindowIcon(), 48);
  EXPECT_EQ(Picture(form().windowIcon(), 48), expected);

  ui::AboutDialog& about = *form().aboutDialog();
  about.show();
  const QPixmap shown = about.pictureLabel->pixmap();
  about.hide();
  ASSERT_FALSE(shown.isNull());
  const int side = std::min(about.pictureLabel->width(), about.pictureLabel->height());
  EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32),
            Picture(ui::WindowIcon(), side));
}

}  // namespace
}  // namespace tamsor::test
