#include "ui/text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tamsor::ui {
namespace {

CodePage displayCodePage = CodePage::kUtf8;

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

}  // namespace

void SetDisplayCodePage(CodePage codePage) { displayCodePage = codePage; }
CodePage DisplayCodePage() { return displayCodePage; }

QString DisplayText(std::string_view bytes) {
  if (displayCodePage == CodePage::kUtf8) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  QStringDecoder decoder(EncodingName(displayCodePage));
  if (!decoder.isValid()) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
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

}  // namespace tamsor::ui
