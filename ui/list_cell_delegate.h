#pragma once

#include <QStyledItemDelegate>
#include <cstddef>
#include <string_view>

#include "platform/code_page.h"

namespace tamsor::ui {

// The part of a new name that differs from its title, as positions [begin, end) in the
// new name's text as the list shows it. What the two names share at the start and at
// the end (compared byte by byte, then moved back to whole characters, so that a
// changed syllable is marked whole) is left out; empty when nothing was put in, as
// when the name is unchanged or only lost text. Only the first `shownBytes` bytes of the
// new name are looked at for the positions, as only they are shown.
struct ChangedSpan {
  qsizetype begin = 0;
  qsizetype end = 0;
  bool empty() const { return begin >= end; }
  friend bool operator==(const ChangedSpan&, const ChangedSpan&) = default;
};
ChangedSpan ChangedPart(std::string_view title, std::string_view newName, CodePage codePage,
                        std::size_t shownBytes = std::string_view::npos);

// Draws the file list's cells. To elide a cell's text the style lays all of it out, on
// every paint: a name far longer than its cell would cost that for every visible cell
// each time the list is drawn. So the text is first cut to as many characters as the
// cell is pixels wide, which is more than a cell can show (no character that shows
// takes less than a pixel), and "…" marks the cut. The list elides on the right, so the
// start of the text is what stays.
//
// In the new-name column the part that a preview changed lies on a light tint of the
// palette's highlight colour, unless the user turned that off.
class ListCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

  void SetShowChanges(bool show) { showChanges_ = show; }
  bool showChanges() const { return showChanges_; }

  // The tint behind changed text: a quarter of the highlight colour over the base, so
  // that the text stays readable on light and on dark palettes.
  static QColor TintColour(const QPalette& palette);

 private:
  bool showChanges_ = true;
};

}  // namespace tamsor::ui
