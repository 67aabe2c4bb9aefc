#include "ui/design_pixels.h"

#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tamsor::ui {
namespace {

constexpr int kDesignLineHeight = 13;

}  // namespace

DesignPixels::DesignPixels(const QWidget& widget)
    : scale_(std::max(1.0, widget.fontMetrics().height() / double(kDesignLineHeight))) {}

void PaintCaptionBlue(QWidget& widget) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  widget.setPalette(palette);
}

void CentreOnScreen(QWidget& window) {
  if (const QScreen* screen = window.screen()) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
  }
}

}  // namespace tamsor::ui
