/*
 * A bare dialog whose added text is always empty.
 */
#include "ui/add_name_form.h"

TAddNameForm::TAddNameForm(QWidget* parent) : QDialog(parent) {}

std::string TAddNameForm::AddedText() const { return {}; }
