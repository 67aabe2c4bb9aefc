#pragma once

#include <QRect>
#include <QSettings>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/preview_inputs.h"
#include "core/tree_walk.h"
#include "ui/language.h"

namespace tamsor::ui {

// What the program remembers between runs, in the user's configuration folder
// ($XDG_CONFIG_HOME/tamsor-renamer/tamsor-renamer.conf, by default under ~/.config):
// the language, the main window's place and size, the list's column widths, the
// dialogs' check boxes and choices, the numbering and case options and the date's
// source and format, and what of a folder's tree is added. Never a name, nor a text the
// user typed but the numbering's separator, the date's format and the wildcards of
// adding a folder's contents: the find, replacement and added texts that the
// dialogs call back stay in memory and end with the run.
//
// A value that is missing, of the wrong kind or out of range counts as never saved, so
// a damaged file, or one written by something else, only brings back the defaults.
std::unique_ptr<QSettings> OpenSettings();

Language SavedLanguage();
void SaveLanguage(Language language);

// The main window's place on the screen as it was when the program last ended: its
// normal (not maximized) area without the frame, and whether it was maximized.
struct WindowPlacement {
  QRect geometry;
  bool maximized = false;
};
std::optional<WindowPlacement> SavedPlacement();
void SavePlacement(const WindowPlacement& placement);
// Whether a window of `geometry` (the area without the frame, which adds `frameExtra`)
// lies whole on one of `screens` (their free areas). A remembered place is taken only
// then: a screen unplugged since, or a smaller one, leaves the window to be placed anew.
bool FitsOnAScreen(const QRect& geometry, const QSize& frameExtra, const QList<QRect>& screens);

// The widths of the list's four columns; `defaults` where none was saved, or one was
// not a sensible width.
std::array<int, 4> SavedColumnWidths(const std::array<int, 4>& defaults);
void SaveColumnWidths(const std::array<int, 4>& widths);

// "바뀐 부분 표시": whether the list tints what changed in each new name; on until turned off.
bool SavedShowChanges();
void SaveShowChanges(bool show);

// "선택한 항목만": whether the previews and Apply work on the selected rows alone; off
// until turned on.
bool SavedSelectedRowsOnly();
void SaveSelectedRowsOnly(bool only);

// The dialogs' check boxes and choices that keep their state from one showing to the
// next. The find-and-replace dialog's pattern box is not among them: the command that
// opens the dialog always sets it.
struct DialogChecks {
  bool matchCase = false;        // find and replace: "대/소문자 구분"
  bool recallFindTexts = false;  // find and replace: "이전 찾을 내용 읽기"
  bool recallAddedText = false;  // add text: "이전 추가 내용 읽기"
  bool groupReferences = false;  // find and replace: "그룹 참조 사용"
  tamsor::ReplaceScope replaceScope = tamsor::ReplaceScope::kWhole;  // "바꿀 곳:"
};
DialogChecks SavedDialogChecks();
void SaveDialogChecks(const DialogChecks& checks);

// The bounds of the numbering settings: start and step either way, and digits (the
// lowest, kAutoDigits, is "auto"). With a million rows the numbers stay far inside 64 bits.
inline constexpr int kLargestNumberingValue =
    static_cast<int>(tamsor::NumberingOptions::kLargestValue);
inline constexpr int kMostNumberDigits = tamsor::NumberingOptions::kMostDigits;

// The numbering options of the last "넘버링 설정", under "numbering/"; the defaults
// until the user has set some. A value that is missing or out of range is its default.
tamsor::NumberingOptions SavedNumberingOptions();
void SaveNumberingOptions(const tamsor::NumberingOptions& options);

// The options of the last "대소문자 변경", under "changeCase/"; until the user has set
// some, lower case for the name and the extension, accents kept.
tamsor::CaseOptions SavedCaseOptions();
void SaveCaseOptions(const tamsor::CaseOptions& options);

// The choices of the last "폴더 내용 추가", under "folderContents/"; until the user has
// confirmed some, the folder's own entries, every one (WalkOptions' defaults). A level
// count is kept as "one" or "every".
tamsor::WalkOptions SavedWalkOptions();
void SaveWalkOptions(const tamsor::WalkOptions& options);
// The recipe files last saved or run, newest first, as bytes, under "recipes/recent".
std::vector<std::string> SavedRecentRecipes();
void SaveRecentRecipes(const std::vector<std::string>& paths);

// The date dialog's last source and the format of the per-item dates, under "date/".
struct DateChoice {
  tamsor::DateSource source = tamsor::DateSource::kToday;
  QString format;  // the strftime format of the per-item sources
};
DateChoice SavedDateChoice();
void SaveDateChoice(const DateChoice& choice);

}  // namespace tamsor::ui
