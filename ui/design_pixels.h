#pragma once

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

// Captions that the design draws in blue (group boxes, links), in a lighter blue on a
// dark theme.
void PaintCaptionBlue(QWidget& widget);

// Every window of the program opens centred on the screen it is shown on.
void CentreOnScreen(QWidget& window);

}  // namespace tamsor::ui
