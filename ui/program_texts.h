#pragma once

#include <QString>

#include "program_info.h"

namespace tamsor::ui {

// The program's title and version (program_info.h, made from the project's version) as
// the windows show them.
inline QString ProgramTitle() {
  return QString::fromUtf8(kProgramTitle.data(), static_cast<qsizetype>(kProgramTitle.size()));
}
inline QString ProgramVersion() {
  return QString::fromUtf8(kVersionText.data(), static_cast<qsizetype>(kVersionText.size()));
}

}  // namespace tamsor::ui
