#pragma once

namespace tamsor::ui {

// The languages the windows speak. Korean is the program's own language and its
// default, whatever the desktop's locale says; English comes from the program's
// translation (translations/tamsor-renamer_en.ts).
enum class Language { kKorean, kEnglish };

// Switches every window to `language` at once: the translators change, and every
// widget hears QEvent::LanguageChange and sets its texts again before this returns.
// Korean also brings Qt's own Korean texts for its standard buttons ("예", "아니요");
// English leaves them as Qt has them.
void UseLanguage(Language language);
Language CurrentLanguage();

}  // namespace tamsor::ui
