#pragma once

#include <QDialogButtonBox>
#include <QPushButton>

#include "ui/design_pixels.h"

namespace tamsor::ui {

// The OK and Cancel of a settings dialog, OK the default, both at least as wide as the
// design's buttons; their texts come with the dialog's RetranslateUi.
inline QDialogButtonBox* OkCancelButtons(QWidget* dialog, const DesignPixels& px,
                                         QPushButton*& okButton, QPushButton*& cancelButton) {
  okButton = new QPushButton(dialog);
  okButton->setDefault(true);
  cancelButton = new QPushButton(dialog);
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(okButton, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancelButton, QDialogButtonBox::RejectRole);
  for (QPushButton* button : {okButton, cancelButton})
    button->setMinimumWidth(px(75));
  return buttons;
}

}  // namespace tamsor::ui
