#pragma once

#include <QStyledItemDelegate>

namespace tamsor::ui {

// Draws the file list's cells. To elide a cell's text the style lays all of it out, on
// every paint: a name far longer than its cell would cost that for every visible cell
// each time the list is drawn. So the text is first cut to as many characters as the
// cell is pixels wide, which is more than a cell can show (no character that shows
// takes less than a pixel), and "…" marks the cut. The list elides on the right, so the
// start of the text is what stays.
class ListCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace tamsor::ui
