#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tamsor::ui {

// The windows were laid out in pixels for an 8-point font whose lines are 13 pixels
// high. Their sizes grow with the desktop's font and never shrink below the design.
class DesignPixels {
 public:
  explicit DesignPixels(const QWidget& widget);
  int operator()(int designPixels) const { return int(designPixels * scale_ + 0.5); }

 private:
  double scale_;
};

// Fixes a dialog's size: as large as its design (in design pixels), or as the captions
// of the current language and font need, whichever is larger.
void FixSizeForCaptions(QWidget& dialog, int designWidth, int designHeight);

// Captions that the design draws in blue (group boxes, links), in a lighter blue on a
// dark theme.
void PaintCaptionBlue(QWidget& widget);
// A group of command buttons: its caption and the buttons' texts, which take the
// group's colours, in the same blue.
void PaintCaptionAndCommandsBlue(QWidget& group);

// Where a window goes on a screen whose free area (the screen without its panels and
// docks) is `available`; `frame` is the window's size with its title bar and borders.
// Centred; a window larger than the area in a direction starts at the area's edge, so
// that its title bar and its menu bar are never outside.
QPoint PlacedTopLeft(const QRect& available, const QSize& frame);

// The size of a window that asks for `wanted` (without its frame, whose title bar and
// borders add `frameExtra`), made small enough to fit `available` but never smaller than
// `minimum`, below which its controls would not fit.
QSize FittedSize(const QSize& wanted, const QSize& minimum, const QSize& frameExtra,
                 const QSize& available);

// Every window of the program opens centred on the screen it is shown on, within the
// screen's free area.
void CentreOnScreen(QWidget& window);

}  // namespace tamsor::ui
