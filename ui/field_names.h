#pragma once

class QLabel;
class QWidget;

namespace tamsor::ui {

// Gives `field` the caption of `label`, the label in front of it, as its accessible
// name: what a screen reader says when the field takes the focus. The colon and the
// blanks around it, which only part label and field on the screen, are left out.
void NameAfterLabel(QWidget& field, const QLabel& label);

}  // namespace tamsor::ui
