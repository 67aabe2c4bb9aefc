#include "ui/list_cell_delegate.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>

namespace tamsor::ui {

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
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
}

}  // namespace tamsor::ui
