/*
 * Turns a RowNote into text for the user. RowNoteText() gives a full sentence, adding note.detail
 * or the system's error text for the problems that carry them, and RowNoteBrief() gives a few
 * words for the same problems. Translations are looked up on each call and nothing is cached, so a
 * caller has to ask again after a change of language.
 */
#include "ui/row_notes.h"

#include <QCoreApplication>
#include <cstring>

#include "ui/text_codec.h"

namespace tamsor::ui {
namespace {

QString SystemText(int error) {
  char buffer[256];
  // The GNU strerror_r gives back the text, in the locale's language where it has one.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  // The text may lie in `buffer`, which ends with this call, so it is copied into the QString
  // here. It is decoded in the locale's encoding, in which strerror_r writes it.
  return QString::fromLocal8Bit(text);
}

// The sentence, and each translation of it, must contain %1; without it arg() has nowhere to put
// the detail.
QString WithDetail(const QString& sentence, const RowNote& note) {
  return sentence.arg(DisplayText(note.detail));
}

QString WithSystemText(const QString& sentence, const RowNote& note) {
  // Zero means no system error was noted, and the sentence stays as it is. With ENOENT in an
  // English locale, " (No such file or directory)" is added.
  if (note.error == 0)
    return sentence;
  return sentence + QStringLiteral(" (") + SystemText(note.error) + QStringLiteral(")");
}

}  // namespace

// The notes are told in the language of the moment, under the context "RowNote" of the
// program's translation.
QString RowNoteText(const RowNote& note) {
  // There is no default label, so the compiler can warn when a RowProblem is added without a text
  // here. kNone leaves the switch and gives an empty string.
  switch (note.problem) {
    case RowProblem::kNone:
      break;
    case RowProblem::kEmptyName:
      return QCoreApplication::translate("RowNote", "새 이름이 비어 있습니다.");
    case RowProblem::kDotName:
      return QCoreApplication::translate("RowNote", "\".\"나 \"..\"는 이름으로 쓸 수 없습니다.");
    case RowProblem::kNameTooLong:
      return QCoreApplication::translate("RowNote", "새 이름이 255바이트보다 깁니다.");
    case RowProblem::kNoSuchSubfolder:
      return WithDetail(
          QCoreApplication::translate("RowNote", "이름에 쓴 하위 폴더가 없습니다: %1"), note);
    case RowProblem::kTakenOnDisk:
      return WithDetail(
          QCoreApplication::translate("RowNote", "같은 이름의 항목이 이미 있습니다: %1"), note);
    case RowProblem::kTakenByEarlierRow:
      return WithDetail(
          QCoreApplication::translate("RowNote", "앞의 줄이 같은 새 이름을 씁니다: %1"), note);
    case RowProblem::kSameItemAsEarlierRow:
      return WithDetail(
          QCoreApplication::translate("RowNote", "같은 항목이 앞의 줄에 있습니다: %1"), note);
    case RowProblem::kItemGone:
      return WithSystemText(QCoreApplication::translate("RowNote", "원래 이름의 항목이 없습니다."),
                            note);
    case RowProblem::kItemReplaced:
      return QCoreApplication::translate("RowNote",
                                         "원래 이름의 항목이 목록에 넣은 항목이 아닙니다.");
    case RowProblem::kFolderChanged:
      // The detail is filled in first, so arg() works on the translated sentence alone and never
      // on the system text added after it.
      return WithSystemText(
          WithDetail(QCoreApplication::translate("RowNote",
                                                 "폴더가 없거나 목록에 넣은 폴더가 아닙니다: %1"),
                     note),
          note);
    case RowProblem::kSystemError:
      return WithSystemText(
          QCoreApplication::translate("RowNote", "시스템이 이름 변경을 거부했습니다."), note);
  }
  return {};
}

// Leaves out note.detail and note.error, so different items with the same problem get the same
// words. A new RowProblem needs a case here as well as in RowNoteText(), or its brief text is
// empty.
QString RowNoteBrief(const RowNote& note) {
  switch (note.problem) {
    case RowProblem::kNone:
      break;
    case RowProblem::kEmptyName:
      return QCoreApplication::translate("RowNote", "빈 이름");
    case RowProblem::kDotName:
      return QCoreApplication::translate("RowNote", "쓸 수 없는 이름");
    case RowProblem::kNameTooLong:
      return QCoreApplication::translate("RowNote", "255바이트보다 긴 이름");
    case RowProblem::kNoSuchSubfolder:
      return QCoreApplication::translate("RowNote", "없는 하위 폴더");
    case RowProblem::kTakenOnDisk:
      return QCoreApplication::translate("RowNote", "이미 있는 이름");
    case RowProblem::kTakenByEarlierRow:
      return QCoreApplication::translate("RowNote", "앞의 줄과 같은 새 이름");
    case RowProblem::kSameItemAsEarlierRow:
      return QCoreApplication::translate("RowNote", "앞의 줄과 같은 항목");
    case RowProblem::kItemGone:
      return QCoreApplication::translate("RowNote", "원래 이름의 항목이 없음");
    case RowProblem::kItemReplaced:
      return QCoreApplication::translate("RowNote", "원래 이름의 항목이 바뀜");
    case RowProblem::kFolderChanged:
      return QCoreApplication::translate("RowNote", "폴더가 없거나 바뀜");
    case RowProblem::kSystemError:
      return QCoreApplication::translate("RowNote", "시스템이 거부함");
  }
  return {};
}

}  // namespace tamsor::ui
