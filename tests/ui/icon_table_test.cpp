// Rows of one kind share one picture; a file's picture follows its name and is found
// when the row is first drawn, so adding rows never waits on the desktop's type
// database, whatever the names.
#include <gtest/gtest.h>

#include <QIcon>
#include <string>

#include "tests/support/temp_dir.h"
#include "ui/icons.h"

namespace tamsor::ui {
namespace {

qint64 PictureOf(IconTable& table, const std::string& path) {
  const QIcon& icon = table.Icon(table.ForPath(path), path.substr(path.rfind('/') + 1));
  EXPECT_FALSE(icon.isNull()) << path;
  return icon.cacheKey();
}

TEST(IconTable, RowsOfOneKindShareOnePictureWhicheverIsDrawnFirst) {
  test::TempDir dir;
  const std::string folder = dir / "folder";
  dir.MakeDir("folder");
  for (const bool jpegFirst : {true, false}) {
    SCOPED_TRACE(jpegFirst ? "jpeg drawn first" : "plain file drawn first");
    IconTable table;
    // Handles first, as a drop gives them out; pictures after, as rows are drawn.
    const IconHandle file = table.ForPath(dir / "a.jpg");
    EXPECT_EQ(table.ForPath(dir / "d.zzqqxx"), file);  // files share one handle
    const auto picture = [&table, file](const char* name) {
      return table.Icon(file, name).cacheKey();
    };
    if (jpegFirst) {
      EXPECT_EQ(picture("c.jpeg"), picture("a.jpg"));
      EXPECT_EQ(picture("d.zzqqxx"), picture("no_suffix"));
    } else {
      EXPECT_EQ(picture("no_suffix"), picture("d.zzqqxx"));
      EXPECT_EQ(picture("a.jpg"), picture("c.jpeg"));
    }
    EXPECT_EQ(picture("B.JPG"), picture("a.jpg"));  // a suffix is one kind in any case
    EXPECT_FALSE(table.Icon(file, "a.jpg").isNull());
    EXPECT_NE(PictureOf(table, folder), PictureOf(table, dir / "no_suffix"));
  }
}

}  // namespace
}  // namespace tamsor::ui
