#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace tamsor::ui {

// Rows hold bytes. These are the only two doors between bytes and Qt text: decode
// to show a name (invalid bytes become U+FFFD), encode what the user typed.
// Neither is ever used on the way to the disk.
void SetDisplayCodePage(CodePage codePage);
CodePage DisplayCodePage();
QString DisplayText(std::string_view bytes);
std::string LocalBytes(const QString& text);

}  // namespace tamsor::ui
