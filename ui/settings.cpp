/*
 * Remembers the user's choices from run to run: language, window and columns, dialog options and
 * recent recipes. Each loading function opens the settings file, checks what it reads and puts a
 * default, or nothing, in place of a value that is missing, of the wrong kind or out of range; its
 * saving partner writes values as they are given. The two halves of a pair meet only in their keys
 * and codes, so a change to one needs the same change in the other. Enumerations are stored as
 * numbers, which makes their order part of the file's format.
 */
#include "ui/settings.h"

#include <QVariant>

#include "transforms/item_date.h"
#include "ui/text_codec.h"

namespace tamsor::ui {
namespace {

const QString kLanguageKey = QStringLiteral("language");
const QString kKoreanValue = QStringLiteral("ko");
const QString kEnglishValue = QStringLiteral("en");

// Windows and columns narrower than this are damaged values, not choices; wider than
// the largest screens the same.
constexpr int kLeastColumnWidth = 8;
// Bounds window positions as well, in both directions, since a screen to the left of or above the
// primary one has negative coordinates.
constexpr int kMostLength = 32767;

// Gives nothing rather than a fallback, so that callers can tell a bad value from a good one:
// SavedPlacement drops the whole placement, SavedColumnWidths just the one column. A missing key
// fails the conversion and counts as bad.
std::optional<int> ReadInt(const QSettings& settings, const QString& key, int least, int most) {
  bool ok = false;
  const int value = settings.value(key).toInt(&ok);
  if (!ok || value < least || value > most)
    return std::nullopt;
  return value;
}

// For values that have a default of their own. One out of range becomes the fallback and is not
// moved to the nearest bound.
qlonglong ReadNumber(const QSettings& settings, const QString& key, qlonglong fallback,
                     qlonglong lowest, qlonglong highest) {
  bool ok = false;
  const qlonglong value = settings.value(key, fallback).toLongLong(&ok);
  return ok && value >= lowest && value <= highest ? value : fallback;
}

// A text as QSettings writes one; nothing for a value of another kind, such as the
// "@Invalid()" of a damaged file, which would otherwise read as an empty text.
std::optional<QString> ReadText(const QSettings& settings, const QString& key) {
  // A missing key gives an invalid QVariant and so nothing, while a stored empty text comes back
  // as an empty text. Callers rely on the difference.
  const QVariant value = settings.value(key);
  if (value.typeId() != QMetaType::QString)
    return std::nullopt;
  return value.toString();
}

// Only what QSettings writes for a bool: "true" or "false". QVariant would take any
// other text but "0" and "false" for true.
bool ReadBool(const QSettings& settings, const QString& key, bool fallback) {
  // Compared letter for letter, so "TRUE", "1" and a missing key all end at the fallback.
  const QString text = settings.value(key).toString();
  if (text == QStringLiteral("true"))
    return true;
  if (text == QStringLiteral("false"))
    return false;
  return fallback;
}

// In the order of the widths array: entry i here names the column whose width is entry i there.
// Reordering one alone would swap saved widths between columns.
const std::array<QString, 4> kColumnKeys = {
    QStringLiteral("list/currentNameWidth"), QStringLiteral("list/newNameWidth"),
    QStringLiteral("list/statusWidth"), QStringLiteral("list/pathWidth")};

}  // namespace

// The caller owns the object, and its destruction writes out what is still pending, so it should
// not be held longer than the reading or writing takes.
std::unique_ptr<QSettings> OpenSettings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("tamsor-renamer"),
                                     QStringLiteral("tamsor-renamer"));
}

Language SavedLanguage() {
  const auto settings = OpenSettings();
  // Korean is the answer for anything but the exact English value, a missing key included.
  return settings->value(kLanguageKey).toString() == kEnglishValue ? Language::kEnglish
                                                                   : Language::kKorean;
}

void SaveLanguage(Language language) {
  const auto settings = OpenSettings();
  settings->setValue(kLanguageKey, language == Language::kEnglish ? kEnglishValue : kKoreanValue);
}

// All four numbers or none: a position without a usable size would place the window wrongly, so a
// stored width of 0 discards x, y and height too. A bad maximized flag merely reads as false.
std::optional<WindowPlacement> SavedPlacement() {
  const auto settings = OpenSettings();
  const auto x = ReadInt(*settings, QStringLiteral("window/x"), -kMostLength, kMostLength);
  const auto y = ReadInt(*settings, QStringLiteral("window/y"), -kMostLength, kMostLength);
  const auto width = ReadInt(*settings, QStringLiteral("window/width"), 1, kMostLength);
  const auto height = ReadInt(*settings, QStringLiteral("window/height"), 1, kMostLength);
  if (!x || !y || !width || !height)
    return std::nullopt;
  return WindowPlacement{QRect(*x, *y, *width, *height),
                         ReadBool(*settings, QStringLiteral("window/maximized"), false)};
}

void SavePlacement(const WindowPlacement& placement) {
  const auto settings = OpenSettings();
  settings->setValue(QStringLiteral("window/x"), placement.geometry.x());
  settings->setValue(QStringLiteral("window/y"), placement.geometry.y());
  settings->setValue(QStringLiteral("window/width"), placement.geometry.width());
  settings->setValue(QStringLiteral("window/height"), placement.geometry.height());
  settings->setValue(QStringLiteral("window/maximized"), placement.maximized);
}

// The geometry is the area inside the frame, so the frame is added before comparing. An area of
// 800 x 600 at (100, 100) with 40 extra in height and 10 in width becomes 810 x 640 at (95, 60).
bool FitsOnAScreen(const QRect& geometry, const QSize& frameExtra, const QList<QRect>& screens) {
  // The frame's extra height is mostly the title bar above the area, its extra width
  // the borders on both sides.
  const QRect frame = geometry.adjusted(-frameExtra.width() / 2, -frameExtra.height(),
                                        frameExtra.width() - frameExtra.width() / 2, 0);
  for (const QRect& screen : screens) {
    // The whole frame must lie within a single screen. A window spread over two of them does not
    // fit, and neither does any window when the list is empty.
    if (screen.contains(frame))
      return true;
  }
  return false;
}

std::array<int, 4> SavedColumnWidths(const std::array<int, 4>& defaults) {
  const auto settings = OpenSettings();
  std::array<int, 4> widths = defaults;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    // Each column stands alone: a stored width of 5, below the least of 8, keeps that column's
    // default and leaves the other three as saved.
    if (const auto saved = ReadInt(*settings, kColumnKeys[i], kLeastColumnWidth, kMostLength))
      widths[i] = *saved;
  }
  return widths;
}

void SaveColumnWidths(const std::array<int, 4>& widths) {
  const auto settings = OpenSettings();
  for (std::size_t i = 0; i < widths.size(); ++i)
    settings->setValue(kColumnKeys[i], widths[i]);
}

bool SavedShowChanges() {
  const auto settings = OpenSettings();
  // On unless the file plainly says "false".
  return ReadBool(*settings, QStringLiteral("list/showChanges"), true);
}

void SaveShowChanges(bool show) {
  const auto settings = OpenSettings();
  settings->setValue(QStringLiteral("list/showChanges"), show);
}

bool SavedSelectedRowsOnly() {
  const auto settings = OpenSettings();
  // Off by default, so on a first run the operations take every row.
  return ReadBool(*settings, QStringLiteral("list/selectedRowsOnly"), false);
}

void SaveSelectedRowsOnly(bool only) {
  const auto settings = OpenSettings();
  settings->setValue(QStringLiteral("list/selectedRowsOnly"), only);
}

DialogChecks SavedDialogChecks() {
  const auto settings = OpenSettings();
  DialogChecks checks;
  checks.matchCase = ReadBool(*settings, QStringLiteral("dialogs/findReplace/matchCase"), false);
  checks.recallFindTexts =
      ReadBool(*settings, QStringLiteral("dialogs/findReplace/recallPrevious"), false);
  checks.recallAddedText =
      ReadBool(*settings, QStringLiteral("dialogs/addText/recallPrevious"), false);
  checks.groupReferences =
      ReadBool(*settings, QStringLiteral("dialogs/findReplace/groupReferences"), false);
  // The range check is what makes the cast valid. It takes kExtensionOnly for the highest scope,
  // so a scope added after it would read back as 0 until this bound is moved.
  checks.replaceScope = static_cast<tamsor::ReplaceScope>(
      ReadNumber(*settings, QStringLiteral("dialogs/findReplace/scope"), 0, 0,
                 static_cast<qlonglong>(tamsor::ReplaceScope::kExtensionOnly)));
  return checks;
}

void SaveDialogChecks(const DialogChecks& checks) {
  const auto settings = OpenSettings();
  settings->setValue(QStringLiteral("dialogs/findReplace/matchCase"), checks.matchCase);
  settings->setValue(QStringLiteral("dialogs/findReplace/recallPrevious"), checks.recallFindTexts);
  settings->setValue(QStringLiteral("dialogs/addText/recallPrevious"), checks.recallAddedText);
  settings->setValue(QStringLiteral("dialogs/findReplace/groupReferences"), checks.groupReferences);
  settings->setValue(QStringLiteral("dialogs/findReplace/scope"),
                     static_cast<int>(checks.replaceScope));
}

tamsor::CaseOptions SavedCaseOptions() {
  const auto settings = OpenSettings();
  tamsor::CaseOptions options;
  // The bounds hold the number between 0 and kSentence, so the cast cannot give a value past the
  // last known case; anything else becomes kLower.
  options.letterCase = static_cast<tamsor::LetterCase>(
      ReadNumber(*settings, QStringLiteral("changeCase/letterCase"),
                 static_cast<qlonglong>(tamsor::LetterCase::kLower), 0,
                 static_cast<qlonglong>(tamsor::LetterCase::kSentence)));
  // kNameAndExtension is the default and the upper bound at once; a part added behind it needs a
  // new bound but not a new default.
  options.part = static_cast<tamsor::CasePart>(
      ReadNumber(*settings, QStringLiteral("changeCase/part"),
                 static_cast<qlonglong>(tamsor::CasePart::kNameAndExtension), 0,
                 static_cast<qlonglong>(tamsor::CasePart::kNameAndExtension)));
  options.removeAccents =
      ReadBool(*settings, QStringLiteral("changeCase/removeAccents"), options.removeAccents);
  return options;
}

void SaveCaseOptions(const tamsor::CaseOptions& options) {
  const auto settings = OpenSettings();
  settings->setValue(QStringLiteral("changeCase/letterCase"), static_cast<int>(options.letterCase));
  settings->setValue(QStringLiteral("changeCase/part"), static_cast<int>(options.part));
  settings->setValue(QStringLiteral("changeCase/removeAccents"), options.removeAccents);
}

tamsor::NumberingOptions SavedNumberingOptions() {
  const auto settings = OpenSettings();
  tamsor::NumberingOptions options;
  // The struct's own values serve as fallbacks here and below, so its defaults are stated in one
  // place.
  options.start = ReadNumber(*settings, QStringLiteral("numbering/start"), options.start,
                             -kLargestNumberingValue, kLargestNumberingValue);
  options.step = ReadNumber(*settings, QStringLiteral("numbering/step"), options.step,
                            -kLargestNumberingValue, kLargestNumberingValue);
  // Narrowing to int loses nothing, as the value is at most kMostNumberDigits or the int default.
  options.digits =
      static_cast<int>(ReadNumber(*settings, QStringLiteral("numbering/digits"), options.digits,
                                  tamsor::NumberingOptions::kAutoDigits, kMostNumberDigits));
  // An empty separator is a choice of its own and is kept; the default stays only if no text is
  // stored.
  if (const auto separator = ReadText(*settings, QStringLiteral("numbering/separator")))
    options.separator = LocalBytes(*separator);
  options.position = ReadNumber(*settings, QStringLiteral("numbering/position"), 0, 0, 1) == 1
                         ? tamsor::NumberPosition::kBeforeExtension
                         : tamsor::NumberPosition::kFront;
  options.skipFolders =
      ReadBool(*settings, QStringLiteral("numbering/skipFolders"), options.skipFolders);
  return options;
}

void SaveNumberingOptions(const tamsor::NumberingOptions& options) {
  const auto settings = OpenSettings();
  settings->setValue(QStringLiteral("numbering/start"), static_cast<qlonglong>(options.start));
  settings->setValue(QStringLiteral("numbering/step"), static_cast<qlonglong>(options.step));
  settings->setValue(QStringLiteral("numbering/digits"), options.digits);
  settings->setValue(QStringLiteral("numbering/separator"), DisplayText(options.separator));
  // Written as a code, not as the enumerator's number, so the order of NumberPosition does not
  // matter to the file.
  settings->setValue(QStringLiteral("numbering/position"),
                     options.position == tamsor::NumberPosition::kBeforeExtension ? 1 : 0);
  settings->setValue(QStringLiteral("numbering/skipFolders"), options.skipFolders);
}

tamsor::WalkOptions SavedWalkOptions() {
  const auto settings = OpenSettings();
  tamsor::WalkOptions options;
  // The file holds a yes or no and the options a depth: true becomes 0, false or missing becomes
  // 1.
  options.depth = ReadBool(*settings, QStringLiteral("folderContents/subfolders"), false) ? 0 : 1;
  options.kinds = static_cast<tamsor::WalkOptions::Kinds>(
      ReadNumber(*settings, QStringLiteral("folderContents/kinds"),
                 static_cast<qlonglong>(tamsor::WalkOptions::Kinds::kBoth), 0,
                 static_cast<qlonglong>(tamsor::WalkOptions::Kinds::kFoldersOnly)));
  // As edited, so that every byte of a wildcard comes back.
  if (const auto include = ReadText(*settings, QStringLiteral("folderContents/include")))
    options.include = EditedBytes(*include);
  if (const auto exclude = ReadText(*settings, QStringLiteral("folderContents/exclude")))
    options.exclude = EditedBytes(*exclude);
  options.hidden = ReadBool(*settings, QStringLiteral("folderContents/hidden"), options.hidden);
  return options;
}

void SaveWalkOptions(const tamsor::WalkOptions& options) {
  const auto settings = OpenSettings();
  // Any depth but 1 is saved as true, so a depth of 3 would come back as 0.
  settings->setValue(QStringLiteral("folderContents/subfolders"), options.depth != 1);
  settings->setValue(QStringLiteral("folderContents/kinds"), static_cast<int>(options.kinds));
  settings->setValue(QStringLiteral("folderContents/include"), EditableText(options.include));
  settings->setValue(QStringLiteral("folderContents/exclude"), EditableText(options.exclude));
  settings->setValue(QStringLiteral("folderContents/hidden"), options.hidden);
}

std::vector<std::string> SavedRecentRecipes() {
  const auto settings = OpenSettings();
  std::vector<std::string> paths;
  const QVariant value = settings->value(QStringLiteral("recipes/recent"));
  // A list as QSettings writes one; one path alone reads back as a text.
  if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QString)
    return paths;
  for (const QString& path : value.toStringList()) {
    std::string bytes = EditedBytes(path);
    // Empty paths and those with a zero byte, where a C string would end, are passed over without
    // using up a place. Of ten stored paths with the second one empty, the first and the third to
    // ninth are returned, in their stored order.
    if (!bytes.empty() && bytes.find('\0') == std::string::npos && paths.size() < 8)
      paths.push_back(std::move(bytes));
  }
  return paths;
}

void SaveRecentRecipes(const std::vector<std::string>& paths) {
  QStringList texts;
  for (const std::string& path : paths)
    texts.append(EditableText(path));  // as edited, so that every byte of a path comes back
  // The temporary settings object lives to the end of this statement and is then destroyed, which
  // writes the list. The limit of eight is applied on reading, not here.
  OpenSettings()->setValue(QStringLiteral("recipes/recent"), texts);
}

DateChoice SavedDateChoice() {
  const auto settings = OpenSettings();
  DateChoice choice;
  // The default branch serves a stored 0, a missing key and a number outside 0 to 2, which
  // ReadNumber has turned into 0.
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
  // The default format stands in for a missing value or one that is not a text; a stored empty
  // format is returned as it is.
  choice.format = ReadText(*settings, QStringLiteral("date/format"))
                      .value_or(QString::fromLatin1(tamsor::kDefaultDateFormat));
  return choice;
}

void SaveDateChoice(const DateChoice& choice) {
  const auto settings = OpenSettings();
  // The cast writes the enumerator's own number, while SavedDateChoice spells out 1 and 2, so
  // those values of DateSource must not shift.
  settings->setValue(QStringLiteral("date/source"), static_cast<int>(choice.source));
  settings->setValue(QStringLiteral("date/format"), choice.format);
}

}  // namespace tamsor::ui
