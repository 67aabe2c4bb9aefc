/*
 * Gives the dialog one empty label, owned as its child.
 */
#include "ui/about_box.h"

#include <QLabel>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), Version(new QLabel(this)) {}
