#include "ui/row_notes.h"

#include <cstring>

#include "ui/text_codec.h"

namespace tamsor::ui {
namespace {

QString SystemText(int error) {
  char buffer[256];
  // The GNU strerror_r gives back the text, in the locale's language where it has one.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return QString::fromLocal8Bit(text);
}

QString WithDetail(const QString& sentence, const RowNote& note) {
  return sentence.arg(DisplayText(note.detail));
}

QString WithSystemText(const QString& sentence, const RowNote& note) {
  if (note.error == 0)
    return sentence;
  return sentence + QStringLiteral(" (") + SystemText(note.error) + QStringLiteral(")");
}

}  // namespace

QString RowNoteText(const RowNote& note) {
  switch (note.problem) {
    case RowProblem::kNone:
      break;
    case RowProblem::kEmptyName:
      return QStringLiteral("새 이름이 비어 있습니다.");
    case RowProblem::kDotName:
      return QStringLiteral("\".\"나 \"..\"는 이름으로 쓸 수 없습니다.");
    case RowProblem::kNameTooLong:
      return QStringLiteral("새 이름이 255바이트보다 깁니다.");
    case RowProblem::kNoSuchSubfolder:
      return WithDetail(QStringLiteral("이름에 쓴 하위 폴더가 없습니다: %1"), note);
    case RowProblem::kTakenOnDisk:
      return WithDetail(QStringLiteral("같은 이름의 항목이 이미 있습니다: %1"), note);
    case RowProblem::kTakenByEarlierRow:
      return WithDetail(QStringLiteral("앞의 줄이 같은 새 이름을 씁니다: %1"), note);
    case RowProblem::kSameItemAsEarlierRow:
      return WithDetail(QStringLiteral("같은 항목이 앞의 줄에 있습니다: %1"), note);
    case RowProblem::kItemGone:
      return WithSystemText(QStringLiteral("원래 이름의 항목이 없습니다."), note);
    case RowProblem::kItemReplaced:
      return QStringLiteral("원래 이름의 항목이 목록에 넣은 항목이 아닙니다.");
    case RowProblem::kFolderChanged:
      return WithSystemText(
          WithDetail(QStringLiteral("폴더가 없거나 목록에 넣은 폴더가 아닙니다: %1"), note), note);
    case RowProblem::kSystemError:
      return WithSystemText(QStringLiteral("시스템이 이름 변경을 거부했습니다."), note);
  }
  return {};
}

}  // namespace tamsor::ui
