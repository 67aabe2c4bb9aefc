#pragma once

#include <QString>

#include "core/file_list.h"

namespace tamsor::ui {

// Why a row failed, or why Apply would fail it, in a sentence the user reads in the
// status cell's tooltip and that screen readers read as the cell's description. It
// names the other row or item, and gives the system's own text for its error.
QString RowNoteText(const RowNote& note);

// The same reason in a few words, for a line that names the row before it: "이미 있는
// 이름" for a name an item has, "앞의 줄과 같은 새 이름" for one an earlier row wants too.
QString RowNoteBrief(const RowNote& note);

}  // namespace tamsor::ui
