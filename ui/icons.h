#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/file_list.h"
#include "platform/item_identity.h"

namespace tamsor::ui {

// The main window's own pictures: an upward and a downward triangle (the header sort
// arrows) and the round blue glyph of the command buttons, 16 x 16 each.
QIcon SortArrowUpIcon();
QIcon SortArrowDownIcon();
QIcon BlueGlyphIcon();
// The program's own picture, data/tamsor-renamer.svg: the window icon and the About
// box's picture. Drawn by Qt's SVG icon engine (Debian package libqt6svg6).
QIcon WindowIcon();
// The sign in the status cell of a row that Apply would fail: the style's warning.
QIcon WarningIcon();

// The pictures behind the handles of the list's images (the workspace's IconList). The
// list gets one entry per added row, but rows of one kind share one handle: every
// folder one, and every file one whose picture follows the suffix of the row's name,
// found when the row is drawn. So adding rows costs the same whatever their names, and
// a suffix's picture is looked up in the desktop's type database only when a row of it
// is first drawn, then kept for every row of that suffix; no file is opened to find it.
class IconTable {
 public:
  IconTable() = default;
  IconTable(const IconTable&) = delete;
  IconTable& operator=(const IconTable&) = delete;

  IconHandle Add(const QIcon& icon);
  // The picture of a handle for a row named `name`: a file's handle shows the picture
  // of the name's suffix. A null icon for a handle this table never gave out.
  const QIcon& Icon(IconHandle handle, std::string_view name = {}) const;
  // The handle for the item at `path`, by its kind: a folder's, or a file's. kUnknown
  // (a link, or not looked at yet) looks at what the path leads to.
  IconHandle ForPath(std::string_view path,
                     platform::EntryKind kind = platform::EntryKind::kUnknown);
  std::size_t size() const { return icons_.size(); }

 private:
  IconHandle FolderIcon() const;
  IconHandle PlainFileIcon() const;
  IconHandle FileIcon();
  // The picture for files whose names end in `lowerSuffix`, looked up the first time.
  const QIcon& ForSuffix(const std::string& lowerSuffix) const;

  // Filled as pictures are first drawn, from a const Icon(): that is when they are
  // looked up.
  mutable std::vector<QIcon> icons_;
  mutable QHash<QString, IconHandle> byThemeName_;
  mutable std::optional<IconHandle> folder_;
  mutable std::optional<IconHandle> plainFile_;
  std::optional<IconHandle> file_;  // files: the picture follows the row's name
  mutable std::unordered_map<std::string, IconHandle> bySuffix_;
  QFileIconProvider provider_;
  QMimeDatabase mimeDatabase_;
};

}  // namespace tamsor::ui
