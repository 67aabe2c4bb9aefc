/*
 * Works out, by simple string code of its own, what each preview must leave on a row, and compares
 * that with what the program left there. A caller takes a case from the table, fills the dialogs
 * from it, runs its operation code, and then has the rows checked. The check calls the case's
 * expectation once per row with that row and its position, so expectations depend on the title,
 * path and index and not on the new name already stored. The dialogs have to be filled before the
 * run, because the previews read them while running.
 */
#include "bench/preview_cases.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cctype>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "transforms/add_text.h"
#include "ui/add_text_dialog.h"
#include "ui/change_case_dialog.h"
#include "ui/find_replace_dialog.h"
#include "ui/main_window.h"

namespace bench {

using tamsor::FileList;
using tamsor::OperationCode;

namespace {

// Scans left to right, one byte at a time. Only the bytes of `text` are lowered, so `lowerFind`
// must already be lower-case ASCII, and it must not be empty, or `i` would stop advancing. With
// "img" and "pic", "IMG_00000001.jpg" becomes "pic_00000001.jpg".
std::string ReplacedCaseless(std::string_view text, std::string_view lowerFind,
                             std::string_view replacement) {
  std::string result;
  for (std::size_t i = 0; i < text.size();) {
    // Starts out false when too few bytes are left, which keeps text[i + k] below from reading
    // past the end.
    bool found = i + lowerFind.size() <= text.size();
    for (std::size_t k = 0; found && k < lowerFind.size(); ++k) {
      // std::tolower is undefined for negative values other than EOF, which a signed char gives
      // for non-ASCII bytes, hence the cast.
      found = std::tolower(static_cast<unsigned char>(text[i + k])) == lowerFind[k];
    }
    if (found) {
      result += replacement;
      // Steps over the whole match, so matches never overlap and inserted text is not searched
      // again.
      i += lowerFind.size();
    } else {
      result += text[i++];
    }
  }
  return result;
}

// Gives one replacement per run of ASCII digits, however long, as the greedy pattern [0-9]+ does:
// "IMG_00000012.jpg" with "#" becomes "IMG_#.jpg".
std::string DigitRunsReplaced(std::string_view text, std::string_view replacement) {
  std::string result;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] >= '0' && text[i] <= '9') {
      while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
      result += replacement;
    } else {
      result += text[i++];
    }
  }
  return result;
}

// The result keeps its dot. Without a slash, rfind gives npos and npos + 1 wraps to 0, so the
// whole path is the name. Cutting the folder off first matters: "/a.b/c" has no extension,
// although its folder has a dot.
std::string ExtensionOf(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

const char kTailText[] = "_edit";

}  // namespace

// Only the last dot counts: "a.tar.gz" with "_x" gives "a.tar_x.gz", and a leading dot counts too,
// so ".profile" gives "_x.profile".
std::string BeforeExtension(std::string_view name, std::string_view text) {
  const std::size_t dot = name.rfind('.');
  const std::size_t at = dot == std::string_view::npos ? name.size() : dot;
  return std::string(name.substr(0, at)).append(text).append(name.substr(at));
}

// The order is part of the contract: kReplacePreview and kTailPreview index this vector, so a case
// inserted before them means changing those constants.
std::vector<Preview> Previews() {
  // Read once and used both as the dialog's text and in the expectation, so the two cannot
  // disagree.
  const std::string date = tamsor::TodayDateText();
  Check(!date.empty(), "no date text");
  // A row is ready only when its name really changes. A title without "img" keeps its name under
  // the plain replace and must show no status.
  const auto differs = [](tamsor::FileList::ConstRow row, std::string name) {
    const bool ready = name != row.title();
    return Expected{std::move(name), ready};
  };
  return {
      {"preview: plain replace \"img\" -> \"pic\", any case",
       OperationCode::kPreviewReplace,
       {"img", "pic", false},
       "",
       [differs](tamsor::FileList::ConstRow row, std::size_t) {
         return differs(row, ReplacedCaseless(row.title(), "img", "pic"));
       }},
      {"preview: pattern replace [0-9]+ -> #",
       OperationCode::kPreviewRegexReplace,
       {"[0-9]+", "#", false},
       "",
       [differs](tamsor::FileList::ConstRow row, std::size_t) {
         return differs(row, DigitRunsReplaced(row.title(), "#"));
       }},
      {"preview: delete name",
       OperationCode::kPreviewDeleteName,
       {},
       "",
       [](tamsor::FileList::ConstRow row, std::size_t) {
         return Expected{ExtensionOf(row.path()), true};
       }},
      {"preview: head text",
       OperationCode::kPreviewAddHead,
       {},
       "new_",
       [differs](tamsor::FileList::ConstRow row, std::size_t) {
         return differs(row, "new_" + std::string(row.title()));
       }},
      {"preview: tail text",
       OperationCode::kPreviewAddTail,
       {},
       kTailText,
       [differs](tamsor::FileList::ConstRow row, std::size_t) {
         return differs(row, BeforeExtension(row.title(), kTailText));
       }},
      {"preview: today's date",
       OperationCode::kPreviewAddDate,
       {},
       date,
       [differs, date](tamsor::FileList::ConstRow row, std::size_t) {
         // `date` is captured by value because the expectation outlives this call.
         return differs(row, BeforeExtension(row.title(), date));
       }},
      {"preview: numbering",
       OperationCode::kPreviewNumbering,
       {},
       "",
       [](tamsor::FileList::ConstRow row, std::size_t index) {
         // Numbers start at 1 and are not padded: the row at index 0 expects "1_" before its
         // title. A prefix always changes the name, so the row is always ready.
         return Expected{std::to_string(index + 1) + "_" + std::string(row.title()), true};
       }},
      {"cancel preview (after a tail preview)",
       OperationCode::kCancelPreview,
       {},
       "",
       [](tamsor::FileList::ConstRow row, std::size_t) {
         // The trailing `true` asks the caller for a tail preview first; on untouched rows this
         // check would pass even if the cancel did nothing.
         return Expected{std::string(row.title()), false};
       },
       true},
      {"preview: group substitution ([a-z]+)_([0-9]+) -> $2_$1",
       OperationCode::kPreviewRegexReplace,
       {"([a-z]+)_([0-9]+)", "$2_$1", false, true},
       "",
       [differs](tamsor::FileList::ConstRow row, std::size_t) {
         // Swaps the parts around the first underscore and keeps the extension: "IMG_0012.jpg"
         // gives "0012_IMG.jpg". Titles must have the form letters, underscore, digits, dot,
         // extension; without a dot the last substr throws.
         const std::string_view title = row.title();
         const std::size_t underscore = title.find('_');
         const std::size_t dot = title.rfind('.');
         return differs(row, std::string(title.substr(underscore + 1, dot - underscore - 1)) + "_" +
                                 std::string(title.substr(0, underscore)) +
                                 std::string(title.substr(dot)));
       }},
      {"preview: change case, lower, name and extension",
       OperationCode::kPreviewChangeCase,
       {},
       "",
       [differs](tamsor::FileList::ConstRow row, std::size_t) {
         std::string lower(row.title());
         for (char& c : lower)
           c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
         return differs(row, lower);
       },
       false,
       {tamsor::LetterCase::kLower, tamsor::CasePart::kNameAndExtension, false}},
  };
}

void CheckPreview(const FileList& rows, const Preview& preview, const char* where) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FileList::ConstRow row = rows[i];
    const Expected expected = preview.expect(row, i);
    const std::string_view status = expected.ready ? tamsor::kStatusReady : tamsor::kStatusNone;
    if (row.newName() != expected.newName || row.statusText() != status) {
      Fail(preview.name + " (" + where + "): row " + std::to_string(i) + " \"" +
           std::string(row.title()) + "\" got \"" + std::string(row.newName()) + "\" / \"" +
           std::string(row.statusText()) + "\", expected \"" + expected.newName + "\" / \"" +
           std::string(status) + "\"");
    }
  }
}

// The dialog controls the previews read while they run, as the user left them.
void FillDialogs(const Preview& preview) {
  // All three dialogs are set whatever the preview's code, so nothing typed for an earlier preview
  // remains.
  tamsor::ui::FindReplaceDialog& findReplace = *DrivenWindow().findReplaceDialog();
  findReplace.usePatternCheck->setChecked(preview.code == OperationCode::kPreviewRegexReplace);
  findReplace.findEdit->setText(Shown(preview.replace.find));
  findReplace.replaceEdit->setText(Shown(preview.replace.replacement));
  findReplace.matchCaseCheck->setChecked(preview.replace.matchCase);
  findReplace.groupReferencesCheck->setChecked(preview.replace.groupReferences);
  tamsor::ui::ChangeCaseDialog& changeCase = *DrivenWindow().changeCaseDialog();
  changeCase.lowerRadio->setChecked(preview.caseOptions.letterCase == tamsor::LetterCase::kLower);
  changeCase.upperRadio->setChecked(preview.caseOptions.letterCase == tamsor::LetterCase::kUpper);
  // The enum value serves as the combo index, so the enumerators and the combo's items must stay
  // in the same order.
  changeCase.partCombo->setCurrentIndex(static_cast<int>(preview.caseOptions.part));
  changeCase.removeAccentsCheck->setChecked(preview.caseOptions.removeAccents);
  tamsor::ui::AddTextDialog& addText = *DrivenWindow().addTextDialog();
  if (preview.code == OperationCode::kPreviewAddDate) {
    // The dialog opened for the date proposes today's date by itself.
    addText.SetCommand(preview.code);
    addText.PrepareShowing();
    // The proposal is compared rather than overwritten, so a wrong date shows up here, before the
    // preview runs.
    Check(addText.AddedTextNow() == preview.addedText, "the date dialog proposes another text");
  } else {
    addText.addedTextEdit->setText(Shown(preview.addedText));
  }
}

}  // namespace bench
