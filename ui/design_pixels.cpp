#include "ui/design_pixels.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "ui/design_colours.h"

namespace tamsor::ui {
namespace {

constexpr int kDesignLineHeight = 13;

}  // namespace

DesignPixels::DesignPixels(const QWidget& widget)
    : scale_(std::max(1.0, widget.fontMetrics().height() / double(kDesignLineHeight))) {}

void PaintCaptionBlue(QWidget& widget) {
  KeepDesignColour(widget, kDesignBlue, {{QPalette::WindowText, QPalette::Window}});
}

void CentreOnScreen(QWidget& window) {
  if (const QScreen* screen = window.screen()) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
  }
}

}  // namespace tamsor::ui
