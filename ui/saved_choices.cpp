/*
 * Keeps the numbering options and the date choice in the user's settings file. Each load or save
 * opens its own QSettings object, whose destruction at the end of the call sends pending changes
 * to the file. Numbers are checked when they are read, not when they are written, so a hand-edited
 * file cannot bring in a value out of range. A load and its save share nothing but the keys and
 * number codes, which must change together.
 */
#include "ui/saved_choices.h"

#include <QSettings>

#include "transforms/item_date.h"
#include "ui/text_codec.h"

namespace tamsor::ui {
namespace {

// A value out of range is replaced, not clamped: 25 stored for the digits, whose highest is 18,
// gives the fallback.
qlonglong ReadNumber(const QSettings& settings, const QString& key, qlonglong fallback,
                     qlonglong lowest, qlonglong highest) {
  bool ok = false;
  const qlonglong value = settings.value(key, fallback).toLongLong(&ok);
  return ok && value >= lowest && value <= highest ? value : fallback;
}

}  // namespace

std::unique_ptr<QSettings> OpenSettings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("tamsor-renamer"),
                                     QStringLiteral("tamsor-renamer"));
}

tamsor::NumberingOptions LoadNumberingOptions() {
  const std::unique_ptr<QSettings> settings = OpenSettings();
  tamsor::NumberingOptions options;
  options.start = ReadNumber(*settings, QStringLiteral("numbering/start"), options.start,
                             -kLargestNumberingValue, kLargestNumberingValue);
  options.step = ReadNumber(*settings, QStringLiteral("numbering/step"), options.step,
                            -kLargestNumberingValue, kLargestNumberingValue);
  options.digits =
      static_cast<int>(ReadNumber(*settings, QStringLiteral("numbering/digits"), options.digits,
                                  tamsor::NumberingOptions::kAutoDigits, kMostNumberDigits));
  // A missing key would read as an empty text and wipe the default separator, so the key is looked
  // for first.
  if (settings->contains(QStringLiteral("numbering/separator")))
    options.separator =
        LocalBytes(settings->value(QStringLiteral("numbering/separator")).toString());
  // 0 is both the fallback and the code for the front, so a damaged value ends there too.
  options.position = ReadNumber(*settings, QStringLiteral("numbering/position"), 0, 0, 1) == 1
                         ? tamsor::NumberPosition::kBeforeExtension
                         : tamsor::NumberPosition::kFront;
  options.skipFolders =
      settings->value(QStringLiteral("numbering/skipFolders"), options.skipFolders).toBool();
  return options;
}

void SaveNumberingOptions(const tamsor::NumberingOptions& options) {
  const std::unique_ptr<QSettings> settings = OpenSettings();
  settings->setValue(QStringLiteral("numbering/start"), static_cast<qlonglong>(options.start));
  settings->setValue(QStringLiteral("numbering/step"), static_cast<qlonglong>(options.step));
  settings->setValue(QStringLiteral("numbering/digits"), options.digits);
  settings->setValue(QStringLiteral("numbering/separator"), DisplayText(options.separator));
  settings->setValue(QStringLiteral("numbering/position"),
                     options.position == tamsor::NumberPosition::kBeforeExtension ? 1 : 0);
  settings->setValue(QStringLiteral("numbering/skipFolders"), options.skipFolders);
}

DateChoice LoadDateChoice() {
  const std::unique_ptr<QSettings> settings = OpenSettings();
  DateChoice choice;
  // A stored 7 is outside 0 to 2, becomes 0 and so takes the default branch.
  switch (ReadNumber(*settings, QStringLiteral("date/source"), 0, 0, 2)) {
    case 1:
      choice.source = tamsor::DateSource::kModified;
      break;
    case 2:
      choice.source = tamsor::DateSource::kPhoto;
      break;
    default:
      choice.source = tamsor::DateSource::kToday;
      break;
  }
  choice.format =
      settings
          ->value(QStringLiteral("date/format"), QString::fromLatin1(tamsor::kDefaultDateFormat))
          .toString();
  return choice;
}

void SaveDateChoice(const DateChoice& choice) {
  const std::unique_ptr<QSettings> settings = OpenSettings();
  // Written as the enumerator's own number, so kModified must stay 1 and kPhoto 2 for
  // LoadDateChoice to read them back.
  settings->setValue(QStringLiteral("date/source"), static_cast<int>(choice.source));
  settings->setValue(QStringLiteral("date/format"), choice.format);
}

}  // namespace tamsor::ui
