#pragma once

#include <QString>

#include "core/file_list.h"

namespace tamsor::ui {

// Why a row failed, or why Apply would fail it, in a sentence the user reads in the
// status cell's tooltip and that screen readers read as the cell's description. It
// names the other row or item, and gives the system's own text for its error.
QString RowNoteText(const RowNote& note);

}  // namespace tamsor::ui
