/*
 * Creates the dialog's check box as a child, which Qt deletes with it.
 */
#include "ui/replace_form.h"

#include <QCheckBox>

TReplaceForm::TReplaceForm(QWidget* parent) : QDialog(parent), CheckBox1(new QCheckBox(this)) {}

tamsor::ReplaceInputs TReplaceForm::Inputs() const { return {}; }
