// The file managers built on KDE's libraries (Dolphin, Konqueror), by their rules over the
// shared MIME database as Qt reads it: an application is offered under "Open With" for
// a file (and may become its default) when its desktop entry names the file's MIME type
// or one it inherits from; a service menu is offered in the right-click menu of the
// items its MimeType matches. The program's entry names no type, so it never opens a
// file or a folder by itself; its service menu is offered for files of every kind and
// for folders.
#include <gtest/gtest.h>

#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStringList>

namespace {

QStringList MimeTypesOf(const char* dataFile) {
  QFile entry(QStringLiteral(TAMSOR_SOURCE_DIR "/data/") + QString::fromLatin1(dataFile));
  EXPECT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text)) << dataFile;
  const QString text = QString::fromUtf8(entry.readAll());
  const QRegularExpressionMatch line =
      QRegularExpression(QStringLiteral("^MimeType=(.*)$"), QRegularExpression::MultilineOption)
          .match(text);
  return line.hasMatch() ? line.captured(1).split(QLatin1Char(';'), Qt::SkipEmptyParts)
                         : QStringList();
}

// KIO's match of a service menu's types against an item's: "all/all" is anything,
// "all/allfiles" any file but not a folder, "type/*" any subtype, and otherwise the type
// or one it inherits from.
bool ServiceMenuMatches(const QStringList& menuTypes, const QMimeType& type) {
  const bool folder = type.name() == QStringLiteral("inode/directory");
  for (const QString& menuType : menuTypes) {
    if (menuType == QStringLiteral("all/all") ||
        (menuType == QStringLiteral("all/allfiles") && !folder) ||
        (menuType.endsWith(QStringLiteral("/*")) && type.name().startsWith(menuType.chopped(1))) ||
        type.inherits(menuType)) {
      return true;
    }
  }
  return false;
}

TEST(FileManagersOnKde, TheProgramOpensNothingAndItsServiceMenuIsOfferedForEveryItem) {
  const QStringList handled = MimeTypesOf("tamsor-renamer.desktop");
  const QStringList offered = MimeTypesOf("tamsor-renamer-servicemenu.desktop");
  ASSERT_FALSE(offered.isEmpty()) << "the service menu names no MimeType";
  const QMimeDatabase database;
  // Files of the kinds people rename in batches, a few that no program opens, an empty
  // file, one of no known type, and a folder.
  for (const char* name :
       {"image/jpeg", "image/png", "video/mp4", "audio/mpeg", "text/plain", "text/x-c++src",
        "application/pdf", "application/zip", "application/vnd.oasis.opendocument.text",
        "application/x-executable", "application/x-zerosize", "application/octet-stream",
        "inode/directory"}) {
    const QMimeType type = database.mimeTypeForName(QString::fromLatin1(name));
    ASSERT_TRUE(type.isValid()) << name << " is not in the MIME database";
    for (const QString& entryType : handled) {
      EXPECT_FALSE(type.inherits(entryType))
          << name << " would open with the program, through " << entryType.toStdString();
    }
    EXPECT_TRUE(ServiceMenuMatches(offered, type))
        << "no service menu for " << name << " from " << offered.join(u' ').toStdString();
  }
}

}  // namespace
