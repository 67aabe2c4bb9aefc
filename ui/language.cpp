#include "ui/language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

namespace tamsor::ui {
namespace {

Language current = Language::kKorean;

// The program's English, built from the .ts file into the program's resources.
QTranslator& ProgramEnglish() {
  static QTranslator translator;
  static const bool loaded = translator.load(QStringLiteral(":/i18n/tamsor-renamer_en.qm"));
  static_cast<void>(loaded);
  return translator;
}

// Qt's own Korean (package qt6-translations-l10n): the standard buttons of the
// questions and the edit fields' menus. Without it they stay English.
QTranslator& QtKorean() {
  static QTranslator translator;
  static const bool loaded = translator.load(QStringLiteral("qtbase_ko"),
                                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  static_cast<void>(loaded);
  return translator;
}

}  // namespace

void UseLanguage(Language language) {
  QTranslator& english = ProgramEnglish();
  QTranslator& korean = QtKorean();
  QCoreApplication::removeTranslator(&english);
  QCoreApplication::removeTranslator(&korean);
  QTranslator& wanted = language == Language::kEnglish ? english : korean;
  if (!wanted.isEmpty())
    QCoreApplication::installTranslator(&wanted);
  current = language;
  // The application posts the change to every window; deliver it now, so that no
  // window shows the old language once the choice has been made.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

Language CurrentLanguage() {
  return current;
}

}  // namespace tamsor::ui
