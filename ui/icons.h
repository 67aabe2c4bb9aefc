#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/file_list.h"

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
// list gets one entry per added row, but rows of one kind (folder, or a file type known
// by its name's suffix) share one handle and so one picture, and no file is opened to
// find its icon. A suffix's picture is looked up in the desktop's type database only
// when a row of it is first drawn: a drop of files with a hundred thousand different
// suffixes costs a handle each, not a hundred thousand lookups while the window waits.
class IconTable {
 public:
  IconTable() = default;
  IconTable(const IconTable&) = delete;
  IconTable& operator=(const IconTable&) = delete;

  IconHandle Add(const QIcon& icon);
  // A null icon for a handle this table never gave out.
  const QIcon& Icon(IconHandle handle) const;
  // The small icon for the item at `path`, by its kind.
  IconHandle ForPath(const std::string& path);
  std::size_t size() const { return icons_.size(); }

 private:
  IconHandle FolderIcon() const;
  IconHandle PlainFileIcon() const;
  IconHandle ForSuffix(const std::string& lowerSuffix);
  // The picture of a suffix's handle, found the first time it is asked for.
  void Resolve(IconHandle handle) const;

  // Filled as pictures are first drawn, from a const Icon(): that is when they are
  // looked up.
  mutable std::vector<QIcon> icons_;
  mutable std::unordered_map<IconHandle, std::string> unresolved_;  // handle, suffix
  mutable QHash<QString, IconHandle> byThemeName_;
  mutable std::optional<IconHandle> folder_;
  mutable std::optional<IconHandle> plainFile_;
  std::unordered_map<std::string, IconHandle> bySuffix_;
  QFileIconProvider provider_;
  QMimeDatabase mimeDatabase_;
};

}  // namespace tamsor::ui
