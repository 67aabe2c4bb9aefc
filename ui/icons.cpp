#include "ui/icons.h"

#include <sys/stat.h>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QStyle>

#include "core/split_path.h"
#include "platform/ascii.h"
#include "ui/text_codec.h"

namespace tamsor::ui {
namespace {

constexpr int kSmall = 16;

QPixmap Blank(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QIcon Triangle(bool up) {
  QPixmap pixmap = Blank(kSmall);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  if (up) {
    path.moveTo(8, 4);
    path.lineTo(13, 11);
    path.lineTo(3, 11);
  } else {
    path.moveTo(3, 5);
    path.lineTo(13, 5);
    path.lineTo(8, 12);
  }
  path.closeSubpath();
  painter.fillPath(path, QColor(0x40, 0x40, 0x40));
  return QIcon(pixmap);
}

QPixmap Glyph(int size) {
  QPixmap pixmap = Blank(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF ball(size * 0.12, size * 0.12, size * 0.76, size * 0.76);
  QRadialGradient shade(ball.center() - QPointF(size * 0.12, size * 0.14), size * 0.5);
  shade.setColorAt(0.0, QColor(0xcf, 0xe4, 0xff));
  shade.setColorAt(0.45, QColor(0x3c, 0x82, 0xf0));
  shade.setColorAt(1.0, QColor(0x0a, 0x32, 0xa8));
  painter.setPen(QPen(QColor(0x08, 0x24, 0x80), size / 16.0));
  painter.setBrush(shade);
  painter.drawEllipse(ball);
  return pixmap;
}

// Icons come from the desktop's theme in many sizes; the list draws them at 16 x 16,
// so that size is drawn once here and shared by every row of the kind.
QIcon Small(const QIcon& icon) {
  return QIcon(icon.pixmap(QSize(kSmall, kSmall)));
}

}  // namespace

QIcon SortArrowUpIcon() {
  return Triangle(true);
}
QIcon SortArrowDownIcon() {
  return Triangle(false);
}

QIcon BlueGlyphIcon() {
  QIcon icon;
  icon.addPixmap(Glyph(kSmall));
  icon.addPixmap(Glyph(2 * kSmall));
  return icon;
}

QIcon WindowIcon() {
  // The very file that is installed as the menu's icon, built into the program so that
  // the window shows it also when it runs from the build tree. Qt's SVG icon engine
  // draws it sharp at whatever size the desktop asks for.
  return QIcon(QStringLiteral(":/icons/tamsor-renamer.svg"));
}

IconHandle IconTable::Add(const QIcon& icon) {
  icons_.push_back(icon);
  return static_cast<IconHandle>(icons_.size() - 1);
}

const QIcon& IconTable::Icon(IconHandle handle, std::string_view name) const {
  static const QIcon none;
  if (handle >= icons_.size())
    return none;
  if (file_ && handle == *file_) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() ||
        name.find('/', dot) != std::string_view::npos) {
      return icons_[PlainFileIcon()];
    }
    return ForSuffix(platform::LowerAscii(name.substr(dot + 1)));
  }
  return icons_[handle];
}

IconHandle IconTable::ForPath(std::string_view path, platform::EntryKind kind) {
  if (kind == platform::EntryKind::kUnknown || kind == platform::EntryKind::kLink) {
    // The kind needs the item's type, not its contents: one stat, following a link to
    // the folder or file it stands for.
    struct stat info {};
    kind = ::stat(std::string(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode)
               ? platform::EntryKind::kFolder
               : platform::EntryKind::kOther;
  }
  return kind == platform::EntryKind::kFolder ? FolderIcon() : FileIcon();
}

IconHandle IconTable::FileIcon() {
  if (!file_)
    file_ = Add(QIcon());
  return *file_;
}

const QIcon& IconTable::ForSuffix(const std::string& lowerSuffix) const {
  if (const auto found = bySuffix_.find(lowerSuffix); found != bySuffix_.end())
    return icons_[found->second];
  // The type database answers from the name alone with MatchExtension; the made-up
  // name never reaches the disk.
  const QMimeType type = mimeDatabase_.mimeTypeForFile(
      QStringLiteral("x.") + DisplayText(lowerSuffix), QMimeDatabase::MatchExtension);
  // Suffixes of one type, or of types with one theme picture, share the picture.
  IconHandle same = PlainFileIcon();
  if (!type.isDefault()) {
    for (const QString& themeName : {type.iconName(), type.genericIconName()}) {
      if (const auto known = byThemeName_.constFind(themeName); known != byThemeName_.cend()) {
        same = *known;
        break;
      }
      const QIcon themed = QIcon::fromTheme(themeName);
      if (!themed.isNull()) {
        icons_.push_back(Small(themed));
        same = static_cast<IconHandle>(icons_.size() - 1);
        byThemeName_.insert(themeName, same);
        break;
      }
    }
  }
  bySuffix_.emplace(lowerSuffix, same);
  return icons_[same];
}

IconHandle IconTable::FolderIcon() const {
  if (!folder_) {
    icons_.push_back(Small(provider_.icon(QAbstractFileIconProvider::Folder)));
    folder_ = static_cast<IconHandle>(icons_.size() - 1);
  }
  return *folder_;
}

IconHandle IconTable::PlainFileIcon() const {
  if (!plainFile_) {
    icons_.push_back(Small(provider_.icon(QAbstractFileIconProvider::File)));
    plainFile_ = static_cast<IconHandle>(icons_.size() - 1);
  }
  return *plainFile_;
}

QIcon WarningIcon() {
  return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

}  // namespace tamsor::ui
