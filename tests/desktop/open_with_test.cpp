// "Open With" in the file managers built on Qt (Dolphin and the rest of KDE): an
// application is offered for a file when its desktop entry names the file's MIME type
// or one it inherits from, by the shared MIME database as Qt reads it. By that rule
// every file type inherits application/octet-stream and folders are inode/directory, so
// the entry's two types offer the program for any file and any folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStringList>

namespace {

QStringList EntryMimeTypes() {
  QFile entry(QStringLiteral(TAMSOR_SOURCE_DIR "/data/tamsor-renamer.desktop"));
  EXPECT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
  const QString text = QString::fromUtf8(entry.readAll());
  const QRegularExpressionMatch line =
      QRegularExpression(QStringLiteral("^MimeType=(.*)$"), QRegularExpression::MultilineOption)
          .match(text);
  return line.hasMatch() ? line.captured(1).split(QLatin1Char(';'), Qt::SkipEmptyParts)
                         : QStringList();
}

TEST(OpenWith, OfferedForFilesOfEveryKindAndForFolders) {
  const QStringList listed = EntryMimeTypes();
  ASSERT_FALSE(listed.isEmpty()) << "the desktop entry declares no MimeType";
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
    bool offered = false;
    for (const QString& entryType : listed)
      offered = offered || type.inherits(entryType);
    EXPECT_TRUE(offered) << name << " inherits none of " << listed.join(u' ').toStdString();
  }
}

}  // namespace
