// Rows of one kind share one picture; a file type's picture is found when it is first
// asked for, so adding rows never waits on the desktop's type database.
#include <gtest/gtest.h>

#include <QIcon>
#include <string>

#include "tests/support/temp_dir.h"
#include "ui/icons.h"

namespace tamsor::ui {
namespace {

qint64 PictureOf(IconTable& table, const std::string& path) {
  const QIcon& icon = table.Icon(table.ForPath(path));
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
    const IconHandle jpg = table.ForPath(dir / "a.jpg");
    const IconHandle upper = table.ForPath(dir / "B.JPG");
    const IconHandle jpeg = table.ForPath(dir / "c.jpeg");
    const IconHandle unknown = table.ForPath(dir / "d.zzqqxx");
    const IconHandle none = table.ForPath(dir / "no_suffix");
    EXPECT_EQ(jpg, upper);  // a suffix is one kind in any case
    if (jpegFirst) {
      EXPECT_EQ(table.Icon(jpeg).cacheKey(), table.Icon(jpg).cacheKey());
      EXPECT_EQ(table.Icon(unknown).cacheKey(), table.Icon(none).cacheKey());
    } else {
      EXPECT_EQ(table.Icon(none).cacheKey(), table.Icon(unknown).cacheKey());
      EXPECT_EQ(table.Icon(jpg).cacheKey(), table.Icon(jpeg).cacheKey());
    }
    EXPECT_FALSE(table.Icon(jpg).isNull());
    EXPECT_NE(PictureOf(table, folder), PictureOf(table, dir / "no_suffix"));
  }
}

}  // namespace
}  // namespace tamsor::ui
