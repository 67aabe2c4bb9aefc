#include "ui/design_colours.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace tamsor::ui {
namespace {

constexpr std::array<QPalette::ColorGroup, 3> kGroups = {QPalette::Active, QPalette::Inactive,
                                                         QPalette::Disabled};

double LinearChannel(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Paints a widget's palette again whenever it changes. A theme switch reaches a widget
// twice: as a change of its own palette, which it has already taken when the event comes,
// and as the application's change, which it takes only after the event has been handled;
// for that one the painting waits for the event loop.
class PaletteKeeper final : public QObject {
 public:
  PaletteKeeper(QWidget& widget, std::function<void(QWidget&)> paint)
      : QObject(&widget), widget_(widget), paint_(std::move(paint)) {
    widget.installEventFilter(this);
    Paint();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &widget_) {
      if (event->type() == QEvent::PaletteChange) {
        Paint();
      } else if (event->type() == QEvent::ApplicationPaletteChange) {
        QTimer::singleShot(0, this, [this] { Paint(); });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Paint() {
    // Setting the palette sends this widget a palette change of its own.
    if (painting_)
      return;
    painting_ = true;
    paint_(widget_);
    painting_ = false;
  }

  QWidget& widget_;
  std::function<void(QWidget&)> paint_;
  bool painting_ = false;
};

}  // namespace

double RelativeLuminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF()) +
         0.0722 * LinearChannel(rgb.blueF());
}

double ContrastRatio(const QColor& one, const QColor& other) {
  const double a = RelativeLuminance(one);
  const double b = RelativeLuminance(other);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool IsDarkPalette(const QPalette& palette) {
  return RelativeLuminance(palette.color(QPalette::Window)) <
         RelativeLuminance(QColor(0x80, 0x80, 0x80));
}

QColor ToneFor(const QColor& designed, const QPalette& palette, const QColor& background) {
  if (!IsDarkPalette(palette))
    return designed;
  const QColor hsl = designed.toHsl();
  const float hue = std::max(0.0f, hsl.hslHueF());  // grey has no hue (-1)
  const float saturation = hsl.hslSaturationF();
  // Lighter in steps of 1 %, each rounded to what the screen shows, until it reads.
  for (int percent = static_cast<int>(std::ceil(hsl.lightnessF() * 100)); percent <= 100;
       ++percent) {
    const QColor tone(QColor::fromHslF(hue, saturation, percent / 100.0f).rgb());
    if (ContrastRatio(tone, background) >= kMinimumTextContrast)
      return tone;
  }
  return QColor(Qt::white);
}

void KeepDesignColour(QWidget& widget, const QColor& designed,
                      std::initializer_list<TextOnBackground> roles) {
  new PaletteKeeper(widget, [designed, roles = std::vector<TextOnBackground>(roles)](QWidget& w) {
    QPalette palette = w.palette();
    for (const QPalette::ColorGroup group : kGroups) {
      for (const TextOnBackground& role : roles) {
        palette.setColor(group, role.text,
                         ToneFor(designed, palette, palette.color(group, role.background)));
      }
    }
    w.setPalette(palette);
  });
}

void KeepThemeTextColours(QWidget& widget, std::initializer_list<QPalette::ColorRole> roles) {
  new PaletteKeeper(widget, [roles = std::vector<QPalette::ColorRole>(roles)](QWidget& w) {
    QPalette palette = w.palette();
    const QPalette& theme = w.window()->palette();
    for (const QPalette::ColorGroup group : kGroups) {
      for (const QPalette::ColorRole role : roles)
        palette.setColor(group, role, theme.color(group, role));
    }
    w.setPalette(palette);
  });
}

}  // namespace tamsor::ui
