#pragma once

class QLabel;
class QWidget;

namespace tamsor::ui {

// Gives `field` the caption of `label`, the label in front of it, as its accessible
// name: what a screen reader says when the field takes the focus. The colon and the
// blanks around it, which only part label and field on the screen, are left out.
// The label also becomes the field's buddy, which screen readers here read as "labelled
// by": for a list to pick from, whose name on this desktop is the item chosen, that is
// how its label is found.
void NameAfterLabel(QWidget& field, QLabel& label);

}  // namespace tamsor::ui
