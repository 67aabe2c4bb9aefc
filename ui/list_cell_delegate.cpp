#include "ui/list_cell_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QPoint>
#include <QStyle>
#include <algorithm>

#include "ui/file_list_model.h"
#include "ui/text_codec.h"

namespace tamsor::ui {

ChangedSpan ChangedPart(std::string_view title, std::string_view newName, CodePage codePage,
                        std::size_t shownBytes) {
  if (title == newName)
    return {};
  const std::size_t shorter = std::min(title.size(), newName.size());
  std::size_t prefix = 0;
  while (prefix < shorter && title[prefix] == newName[prefix])
    ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix &&
         title[title.size() - 1 - suffix] == newName[newName.size() - 1 - suffix])
    ++suffix;
  // Characters are found from the start of the name: a byte of CP949 may end one
  // character or begin the next. The shared start ends before the character it cuts, the
  // shared end starts after it.
  const std::size_t changedEnd = newName.size() - suffix;
  const std::size_t shown = std::min(newName.size(), shownBytes);
  std::size_t begin = 0;
  while (begin < shown) {
    const std::size_t next = begin + CharLength(newName, begin, codePage);
    if (next > prefix || next > shown)
      break;
    begin = next;
  }
  std::size_t end = begin;
  while (end < changedEnd) {
    const std::size_t next = end + CharLength(newName, end, codePage);
    if (next > shown)
      break;
    end = next;
  }
  if (end <= begin)
    return {};
  const qsizetype shownBegin = DisplayText(newName.substr(0, begin)).size();
  return {shownBegin, shownBegin + DisplayText(newName.substr(begin, end - begin)).size()};
}

QColor ListCellDelegate::TintColour(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Base);
  const QColor highlight = palette.color(QPalette::Highlight);
  constexpr double kShare = 0.25;
  const auto blend = [](double under, double over) {
    return static_cast<int>(under * (1 - kShare) + over * kShare + 0.5);
  };
  return QColor(blend(base.red(), highlight.red()), blend(base.green(), highlight.green()),
                blend(base.blue(), highlight.blue()));
}

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  qsizetype kept = std::max<qsizetype>(cell.rect.width(), 1);
  if (cell.text.size() > kept) {
    if (cell.text.at(kept - 1).isHighSurrogate())
      --kept;  // never half a character
    cell.text.truncate(kept);
    cell.text += QChar(0x2026);
  }
  const QStyle* style = cell.widget != nullptr ? cell.widget->style() : QApplication::style();
  // A selected row is all highlight: a tint would not show there.
  if (showChanges_ && index.column() == FileListModel::kNewName &&
      !(cell.state & QStyle::State_Selected)) {
    const QVariant changed = index.data(FileListModel::kChangedPartRole);
    if (changed.isValid()) {
      const QPoint span = changed.toPoint();
      const qsizetype begin = std::min<qsizetype>(span.x(), cell.text.size());
      const qsizetype end = std::min<qsizetype>(span.y(), cell.text.size());
      if (begin < end) {
        // The style draws the text this far inside its rectangle, from the left.
        const QRect textRect =
            style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
        const int left = textRect.left() +
                         style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
        const QFontMetrics metrics(cell.font);
        const QRect tint(
            QPoint(left + metrics.horizontalAdvance(cell.text.left(begin)), textRect.top()),
            QPoint(left + metrics.horizontalAdvance(cell.text.left(end)) - 1, textRect.bottom()));
        // The cell's own background first, as the style would draw it, and the tint on
        // it; the style then draws the rest over both.
        if (cell.backgroundBrush.style() != Qt::NoBrush) {
          painter->fillRect(cell.rect, cell.backgroundBrush);
          cell.backgroundBrush = QBrush();
        }
        painter->fillRect(tint.intersected(textRect), TintColour(cell.palette));
      }
    }
  }
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
}

}  // namespace tamsor::ui
