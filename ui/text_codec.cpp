#include "ui/text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tamsor::ui {
namespace {

CodePage displayCodePage = CodePage::kUtf8;

// The code points undecodable bytes stand as while they are edited: 0x80..0xFF become
// U+DC80..U+DCFF. (Bytes below 0x80 are ASCII in every code page, and always decode.)
constexpr char16_t kEscapeOffset = 0xDC00;
constexpr char16_t kFirstByteEscape = kEscapeOffset + 0x80;
constexpr char16_t kLastByteEscape = kEscapeOffset + 0xFF;

const char* EncodingName(CodePage codePage) {
  switch (codePage) {
    case CodePage::kCp949:
      return "CP949";
    case CodePage::kSingleByte:
      return "ISO-8859-1";
    case CodePage::kUtf8:
      break;
  }
  return "UTF-8";
}

void AppendEscaped(QString& text, unsigned char byte) {
  text.append(QChar(static_cast<char16_t>(kEscapeOffset + byte)));
}

QString EditableUtf8(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  std::size_t runStart = 0;  // the valid characters not yet appended
  const auto appendRun = [&](std::size_t end) {
    text.append(QString::fromUtf8(bytes.data() + runStart, static_cast<qsizetype>(end - runStart)));
  };
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t length = CharLength(bytes, pos, CodePage::kUtf8);
    const auto byte = static_cast<unsigned char>(bytes[pos]);
    // The strict reading of code_page.cpp: overlong forms and encoded surrogates are
    // single bytes there too, so every character kept encodes back to its own bytes.
    if (length == 1 && byte >= 0x80) {
      appendRun(pos);
      AppendEscaped(text, byte);
      runStart = pos + 1;
    }
    pos += length;
  }
  appendRun(bytes.size());
  return text;
}

bool IsOneCharacter(const QString& text) {
  return text.size() == 1
             ? !text[0].isSurrogate()
             : text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate();
}

// Qt's CP949 decoder turns a bad pair into control or replacement characters and a
// lone lead byte into nothing, and an error stays with the decoder. Each two-byte
// character is therefore decoded on its own, by a decoder of its own, and kept only
// when it is valid and encodes back to the same two bytes; any other byte of 0x80 and
// above is escaped, and the byte after it is read afresh.
bool DecodesAsOneCp949Character(QByteArrayView pair, QString& character) {
  QStringDecoder decoder(EncodingName(CodePage::kCp949));
  QStringEncoder encoder(EncodingName(CodePage::kCp949));
  if (!decoder.isValid() || !encoder.isValid())
    return false;
  character = decoder(pair);
  if (decoder.hasError() || !IsOneCharacter(character))
    return false;
  const QByteArray back = encoder(character);
  return !encoder.hasError() && QByteArrayView(back) == pair;
}

QString EditableCp949(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  QString character;
  for (std::size_t pos = 0; pos < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[pos]);
    if (byte < 0x80) {
      text.append(QChar(static_cast<char16_t>(byte)));  // as EditedBytes writes it back
      ++pos;
    } else if (pos + 1 < bytes.size() &&
               DecodesAsOneCp949Character(QByteArrayView(bytes.data() + pos, 2), character)) {
      text.append(character);
      pos += 2;
    } else {
      AppendEscaped(text, byte);
      ++pos;
    }
  }
  return text;
}

}  // namespace

void SetDisplayCodePage(CodePage codePage) {
  displayCodePage = codePage;
}
CodePage DisplayCodePage() {
  return displayCodePage;
}

QString DisplayText(std::string_view bytes) {
  if (displayCodePage == CodePage::kUtf8) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  QStringDecoder decoder(EncodingName(displayCodePage));
  if (!decoder.isValid())
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string LocalBytes(const QString& text) {
  QByteArray encoded;
  if (displayCodePage == CodePage::kUtf8) {
    encoded = text.toUtf8();
  } else {
    QStringEncoder encoder(EncodingName(displayCodePage));
    encoded = encoder.isValid() ? QByteArray(encoder(text)) : text.toUtf8();
  }
  return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

QString EditableText(std::string_view bytes) {
  switch (displayCodePage) {
    case CodePage::kUtf8:
      return EditableUtf8(bytes);
    case CodePage::kCp949:
      return EditableCp949(bytes);
    case CodePage::kSingleByte:
      break;
  }
  // Every byte is a character of ISO-8859-1.
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string EditedBytes(const QString& text) {
  std::string bytes;
  qsizetype runStart = 0;  // the text not yet encoded
  const auto encodeRun = [&](qsizetype end) {
    if (end > runStart)
      bytes += LocalBytes(text.mid(runStart, end - runStart));
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;  // a character beyond U+FFFF, whatever its second half
      continue;
    }
    if (unit >= kFirstByteEscape && unit <= kLastByteEscape) {
      encodeRun(i);
      bytes.push_back(static_cast<char>(unit - kEscapeOffset));
      runStart = i + 1;
    } else if (unit < 0x80) {
      // ASCII is itself in every code page, though Qt's CP949 encoder swaps 0x1A and 0x7F.
      encodeRun(i);
      bytes.push_back(static_cast<char>(unit));
      runStart = i + 1;
    }
  }
  encodeRun(text.size());
  return bytes;
}

}  // namespace tamsor::ui
