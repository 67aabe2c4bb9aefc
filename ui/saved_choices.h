#pragma once

#include <QString>
#include <memory>

#include "core/preview_inputs.h"

class QSettings;

namespace tamsor::ui {

// The user's settings file of the program, ~/.config/tamsor-renamer/tamsor-renamer.conf
// (under $XDG_CONFIG_HOME when that is set).
std::unique_ptr<QSettings> OpenSettings();

// The bounds of the numbering settings: start and step either way, and digits (the
// lowest, kAutoDigits, is "auto"). With a million rows the numbers stay far inside 64 bits.
inline constexpr int kLargestNumberingValue = 999999999;
inline constexpr int kMostNumberDigits = 18;

// The numbering options of the last "넘버링 설정", kept from run to run under
// "numbering/"; the defaults until the user has set some. A value that is missing or out
// of range is its default.
tamsor::NumberingOptions LoadNumberingOptions();
void SaveNumberingOptions(const tamsor::NumberingOptions& options);

// The date dialog's last source and the format of the per-item dates, under "date/".
struct DateChoice {
  tamsor::DateSource source = tamsor::DateSource::kToday;
  QString format;  // the strftime format of the per-item sources
};
DateChoice LoadDateChoice();
void SaveDateChoice(const DateChoice& choice);

}  // namespace tamsor::ui
