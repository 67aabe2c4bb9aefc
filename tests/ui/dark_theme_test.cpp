// The design's fixed colours under light and dark desktop themes: blue captions, blue
// command texts and the rows' status colours stay exactly the design's on a light
// palette and turn into lighter tones of the same hues, readable at 4.5:1 or more, on a
// dark one, also when the theme is switched while the windows are open.
#include <QApplication>
#include <QBrush>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "tests/support/listed_rows.h"
#include "tests/ui/window_fixture.h"
#include "ui/about_dialog.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/manual_rename_dialog.h"

namespace tamsor::test {
namespace {

using ui::FileListModel;

// WCAG 2 relative luminance and contrast, worked out here rather than taken from the
// program, which is what is being checked.
double Luminance(const QColor& colour) {
  const auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = colour.toRgb();
  return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double x = Luminance(a);
  const double y = Luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

struct Theme {
  const char* name;
  QColor window, base, button, text;
};

QPalette PaletteOf(const Theme& theme) {
  QPalette palette(theme.button, theme.window);  // derives the shades from the two
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(role, theme.text);
  palette.setColor(QPalette::Base, theme.base);
  palette.setColor(QPalette::AlternateBase, theme.base.lighter(110));
  return palette;
}

// A dark theme's tone of a design colour: the same hue, lighter, and readable.
void ExpectReadableTone(const QColor& shown, const QColor& designed, const QColor& background,
                        const char* what) {
  EXPECT_GE(Contrast(shown, background), 4.5)
      << what << ": " << shown.name().toStdString() << " on " << background.name().toStdString();
  EXPECT_LE(std::abs(shown.toHsl().hslHue() - designed.toHsl().hslHue()), 2)
      << what << ": " << shown.name().toStdString();
  EXPECT_GT(Luminance(shown), Luminance(designed)) << what;
}

class DarkThemeTest : public WindowFixture {
 protected:
  void SetUp() override {
    before_ = QApplication::palette();
    WindowFixture::SetUp();
  }
  void TearDown() override {
    WindowFixture::TearDown();
    QApplication::setPalette(before_);
  }

  // The desktop's theme switched while the program runs.
  static void Switch(const QPalette& palette) {
    QApplication::setPalette(palette);
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  }

  // The status colours of rows that are ready, failed and renamed.
  std::array<QColor, 3> StatusColours() {
    FileList rows;
    for (const char* status : {"Ready", "Fail", "Success"})
      test::AppendListed(rows, {"t", "n", status, "/d/t", -1});
    form().model().ChangeRows([&] { workspace().fileList = std::move(rows); });
    std::array<QColor, 3> colours;
    for (int row = 0; row < 3; ++row) {
      const QVariant brush = form().model().data(form().model().index(row, 0), Qt::ForegroundRole);
      colours[static_cast<std::size_t>(row)] = brush.value<QBrush>().color();
    }
    return colours;
  }

  QPalette before_;
};

TEST_F(DarkThemeTest, DesignColoursAreExactOnLightThemesAndReadableOnDarkOnes) {
  const QPalette light = QApplication::style()->standardPalette();
  ASSERT_GT(Luminance(light.color(QPalette::Window)), Luminance(QColor(0x80, 0x80, 0x80)));
  const Theme darkThemes[] = {
      {"a dark Fusion palette", QColor(0x35, 0x35, 0x35), QColor(0x2A, 0x2A, 0x2A),
       QColor(0x35, 0x35, 0x35), QColor(0xFF, 0xFF, 0xFF)},
      {"a dark GTK theme", QColor(0x24, 0x24, 0x24), QColor(0x1E, 0x1E, 0x1E),
       QColor(0x30, 0x30, 0x30), QColor(0xEE, 0xEE, 0xEE)},
      {"dim grey, just darker than mid-grey", QColor(0x70, 0x70, 0x70), QColor(0x4A, 0x4A, 0x4A),
       QColor(0x60, 0x60, 0x60), QColor(0xFF, 0xFF, 0xFF)},
  };
  const auto captions = {form().fileListGroup, form().commandGroup,
                         form().manualRenameDialog()->selectedFileGroup};
  const auto links = {form().aboutDialog()->mailLink, form().aboutDialog()->webLink};

  // Light first, then each dark theme and back to light, all while the windows are open.
  std::vector<std::pair<const char*, QPalette>> themes = {{"light", light}};
  for (const Theme& theme : darkThemes)
    themes.emplace_back(theme.name, PaletteOf(theme));
  themes.emplace_back("light again", light);
  for (const auto& [name, palette] : themes) {
    SCOPED_TRACE(name);
    Switch(palette);
    const bool dark =
        Luminance(palette.color(QPalette::Window)) < Luminance(QColor(0x80, 0x80, 0x80));
    const auto expect = [dark](const QColor& shown, const QColor& designed,
                               const QColor& background, const char* what) {
      if (dark) {
        ExpectReadableTone(shown, designed, background, what);
      } else {
        EXPECT_EQ(shown, designed) << what;
      }
    };
    for (QGroupBox* group : captions) {
      const QPalette& p = group->palette();
      expect(p.color(QPalette::WindowText), kBlue, p.color(QPalette::Window), "group caption");
    }
    for (QLabel* link : links) {
      const QPalette& p = link->palette();
      expect(p.color(QPalette::WindowText), kBlue, p.color(QPalette::Window), "link");
    }
    for (QToolButton* button : form().commandButtons) {
      const QPalette& p = button->palette();
      expect(p.color(QPalette::ButtonText), kBlue, p.color(QPalette::Button), "command text");
    }
    const QColor base = form().fileList->palette().color(QPalette::Base);
    const std::array<QColor, 3> statuses = StatusColours();
    expect(statuses[0], kGreen, base, "row ready");
    expect(statuses[1], kRed, base, "row failed");
    expect(statuses[2], kBlue, base, "row renamed");

    // What the blue groups hold keeps the theme's own text colours.
    EXPECT_EQ(form().fileCountLabel->palette().color(QPalette::WindowText),
              palette.color(QPalette::WindowText));
    EXPECT_EQ(form().fileList->palette().color(QPalette::Text), palette.color(QPalette::Text));
    EXPECT_EQ(form().fileList->horizontalHeader()->palette().color(QPalette::ButtonText),
              palette.color(QPalette::ButtonText));
    // So does what the manual dialog's blue group holds: the name's label and the counter.
    for (QWidget* plain :
         std::initializer_list<QWidget*>{form().manualRenameDialog()->currentNameLabel,
                                         form().manualRenameDialog()->counterLabel}) {
      EXPECT_EQ(plain->palette().color(QPalette::WindowText), palette.color(QPalette::WindowText))
          << plain->metaObject()->className();
    }
  }
}

}  // namespace
}  // namespace tamsor::test
