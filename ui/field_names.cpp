/*
 * Ties a field to its label and derives its accessible name: "Part : " gives "Part".
 */
#include "ui/field_names.h"

#include <QLabel>

namespace tamsor::ui {

void NameAfterLabel(QWidget& field, QLabel& label) {
  label.setBuddy(&field);
  QString name = label.text();
  while (!name.isEmpty() && (name.back().isSpace() || name.back() == QLatin1Char(':')))
    name.chop(1);
  field.setAccessibleName(name.simplified());
}

}  // namespace tamsor::ui
