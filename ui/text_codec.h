#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace tamsor::ui {

// Rows hold bytes. These are the only doors between bytes and Qt text, and none of
// them is ever used on the way to the disk.
void SetDisplayCodePage(CodePage codePage);
CodePage DisplayCodePage();

// To show a name: bytes that do not decode become U+FFFD.
QString DisplayText(std::string_view bytes);
// What the user typed, in the display code page.
std::string LocalBytes(const QString& text);

// To edit a name, so that every byte comes back: a byte that does not decode in the
// display code page becomes the code point reserved for it, 0x80..0xFF becoming
// U+DC80..U+DCFF (lone low surrogates, which no decoder produces from text; other
// systems escape undecodable file-name bytes the same way). EditedBytes turns those back into their
// bytes and encodes the rest like LocalBytes, so EditedBytes(EditableText(b)) == b for
// any bytes, and an edit of one part of a name keeps the bytes of every other part.
QString EditableText(std::string_view bytes);
std::string EditedBytes(const QString& text);

}  // namespace tamsor::ui
