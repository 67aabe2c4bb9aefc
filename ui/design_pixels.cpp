#include "ui/design_pixels.h"

#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "ui/design_colours.h"

namespace tamsor::ui {
namespace {

constexpr int kDesignLineHeight = 13;

// Where a length `extent` starts in a stretch of `room` beginning at `start`: centred,
// or at the start when it does not fit.
int CentredStart(int start, int room, int extent) {
  return start + std::max(0, (room - extent) / 2);
}

}  // namespace

DesignPixels::DesignPixels(const QWidget& widget)
    : scale_(std::max(1.0, widget.fontMetrics().height() / double(kDesignLineHeight))) {}

void PaintCaptionBlue(QWidget& widget) {
  KeepDesignColour(widget, kDesignBlue, {{QPalette::WindowText, QPalette::Window}});
}

void FixSizeForCaptions(QWidget& dialog, int designWidth, int designHeight) {
  // A new caption reaches the layout it is in, but the size that the layout's widget
  // gave its own parent's layout is kept until that widget is laid out again, which in
  // a hidden dialog waits for the next showing: each such widget is told now that its
  // size may have changed, so that the size below is the current language's.
  for (const QLayout* layout : dialog.findChildren<QLayout*>()) {
    if (QWidget* owner = layout->parentWidget(); owner != nullptr && owner != &dialog)
      owner->updateGeometry();
  }
  const DesignPixels px(dialog);
  dialog.setFixedSize(dialog.sizeHint().expandedTo(QSize(px(designWidth), px(designHeight))));
}

void PaintCaptionAndCommandsBlue(QWidget& group) {
  KeepDesignColour(
      group, kDesignBlue,
      {{QPalette::WindowText, QPalette::Window}, {QPalette::ButtonText, QPalette::Button}});
}

QPoint PlacedTopLeft(const QRect& available, const QSize& frame) {
  return {CentredStart(available.x(), available.width(), frame.width()),
          CentredStart(available.y(), available.height(), frame.height())};
}

QSize FittedSize(const QSize& wanted, const QSize& minimum, const QSize& frameExtra,
                 const QSize& available) {
  return wanted.boundedTo(available - frameExtra).expandedTo(minimum);
}

void CentreOnScreen(QWidget& window) {
  if (const QScreen* screen = window.screen())
    window.move(PlacedTopLeft(screen->availableGeometry(), window.frameGeometry().size()));
}

}  // namespace tamsor::ui
