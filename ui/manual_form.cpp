/*
 * Builds a plain dialog, which its parent, when given, owns and deletes.
 */
#include "ui/manual_form.h"

TManualForm::TManualForm(QWidget* parent) : QDialog(parent) {}

void RunManualRenameWalk() {}
