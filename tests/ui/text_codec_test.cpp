// The doors between a name's bytes and Qt text: what is shown, and what is edited.
#include "ui/text_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace tamsor::test {
namespace {

using ui::DisplayText;
using ui::EditableText;
using ui::EditedBytes;

constexpr CodePage kCodePages[] = {CodePage::kUtf8, CodePage::kCp949, CodePage::kSingleByte};

class TextCodecTest : public testing::Test {
 protected:
  void TearDown() override { ui::SetDisplayCodePage(CodePage::kUtf8); }
};

std::string Hex(std::string_view bytes) {
  std::string hex;
  for (const char c : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02x ", static_cast<unsigned char>(c));
    hex += digits;
  }
  return hex;
}

// Every byte string comes back from editing as it went in: all of one and two bytes,
// and random ones of up to twelve, biased towards the bytes that begin characters.
TEST_F(TextCodecTest, EveryByteComesBackFromTheEditableText) {
  std::mt19937 random(12);
  const char interesting[] = {'\x00', '\x41', '\x7F', '\x80', '\xA1', '\xB0', '\xC2', '\xE0',
                              '\xED', '\xF0', '\xF4', '\xFE', '\xFF', '.',    ' ',    '\x5C'};
  for (const CodePage codePage : kCodePages) {
    ui::SetDisplayCodePage(codePage);
    const auto check = [codePage](const std::string& bytes) {
      const std::string back = EditedBytes(EditableText(bytes));
      if (back != bytes) {
        ADD_FAILURE() << "code page " << static_cast<int>(codePage) << ": " << Hex(bytes)
                      << "came back as " << Hex(back);
      }
      return back == bytes;
    };
    bool allBack = true;
    for (int first = 0; first < 256 && allBack; ++first) {
      allBack = check(std::string(1, static_cast<char>(first)));
      for (int second = 0; second < 256 && allBack; ++second)
        allBack = check({static_cast<char>(first), static_cast<char>(second)});
    }
    for (int i = 0; i < 20000 && allBack; ++i) {
      std::string bytes(random() % 13, '\0');
      for (char& c : bytes) {
        c = random() % 2 ? interesting[random() % sizeof interesting]
                         : static_cast<char>(random() % 256);
      }
      allBack = check(bytes);
    }
  }
}

TEST_F(TextCodecTest, OnlyBytesThatDoNotDecodeAreEscaped) {
  const struct {
    const char* what;
    CodePage codePage;
    std::string bytes;
    QString editable;
  } cases[] = {
      {"UTF-8 text", CodePage::kUtf8, "\xEC\x82\xAC\xEC\xA7\x84.txt", QStringLiteral("사진.txt")},
      {"a stray byte", CodePage::kUtf8, "a\xE9z", QStringLiteral("a\xDCE9z")},
      {"CP949 bytes read as UTF-8", CodePage::kUtf8, "\xB0\xA1", QStringLiteral("\xDCB0\xDCA1")},
      {"a cut character", CodePage::kUtf8, "\xEC\x82", QStringLiteral("\xDCEC\xDC82")},
      {"an overlong slash", CodePage::kUtf8, "\xC0\xAF", QStringLiteral("\xDCC0\xDCAF")},
      {"CP949 text", CodePage::kCp949, "\xB0\xA1\xB3\xAA.txt", QStringLiteral("가나.txt")},
      {"a CP949 lead byte before a space", CodePage::kCp949, "\xB0 \xB0\xA1",
       QStringLiteral("\xDCB0 가")},
      {"a CP949 lead byte at the end", CodePage::kCp949, "x\xB0", QStringLiteral("x\xDCB0")},
      {"bytes CP949 never uses", CodePage::kCp949, "\x80\xFF", QStringLiteral("\xDC80\xDCFF")},
      {"every byte is a letter of ISO-8859-1", CodePage::kSingleByte, "\xE9\x80",
       QStringLiteral("é\u0080")},
  };
  for (const auto& c : cases) {
    ui::SetDisplayCodePage(c.codePage);
    EXPECT_EQ(EditableText(c.bytes), c.editable) << c.what;
    // Shown elsewhere, the bytes that were escaped are replacement marks (in UTF-8; Qt's
    // CP949 decoder shows some as control characters or leaves them out).
    if (c.codePage != CodePage::kUtf8)
      continue;
    const bool escaped = std::any_of(c.editable.begin(), c.editable.end(), [](QChar ch) {
      return ch.unicode() >= 0xDC80 && ch.unicode() <= 0xDCFF;
    });
    EXPECT_EQ(DisplayText(c.bytes).contains(QChar::ReplacementCharacter), escaped) << c.what;
  }
}

TEST_F(TextCodecTest, TypedTextBetweenEscapedBytesIsEncodedInTheCodePage) {
  ui::SetDisplayCodePage(CodePage::kCp949);
  EXPECT_EQ(EditedBytes(QStringLiteral("\xDCB0가\xDCFF")), "\xB0\xB0\xA1\xFF");
  ui::SetDisplayCodePage(CodePage::kUtf8);
  EXPECT_EQ(EditedBytes(QStringLiteral("\xDCB0가\xDCFF")), "\xB0\xEA\xB0\x80\xFF");
  // U+10080 is the pair D800 DC80: its second half is not an escaped byte.
  EXPECT_EQ(EditedBytes(QString::fromUcs4(U"\U00010080x")), "\xF0\x90\x82\x80x");
}

}  // namespace
}  // namespace tamsor::test
