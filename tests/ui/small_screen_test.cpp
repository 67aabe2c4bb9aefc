// The windows on a screen smaller than the main window: 1024x600 at twice the scale
// (QT_SCALE_FACTOR=2), which leaves 512x300 of room. CMake runs these tests on such a
// screen, described in small_screen.json.
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "tests/ui/window_fixture.h"
#include "ui/about_dialog.h"
#include "ui/add_text_dialog.h"
#include "ui/find_replace_dialog.h"
#include "ui/main_window.h"

namespace tamsor::test {
namespace {

class SmallScreenTest : public WindowFixture {};

TEST_F(SmallScreenTest, WindowsOpenWithTheirTitleBarAndMenuBarOnTheScreen) {
  const QScreen* screen = form().screen();
  ASSERT_NE(screen, nullptr);
  const QRect room = screen->availableGeometry();
  ASSERT_EQ(room.size(), QSize(512, 300)) << "not run on the small screen of small_screen.json";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));

  // Larger than the room only as far as its controls need; its top-left corner, with the
  // title bar and the menu bar under it, on the screen.
  const QRect frame = form().frameGeometry();
  EXPECT_TRUE(room.contains(frame.topLeft())) << frame.x() << "," << frame.y();
  const QSize least = form().minimumSizeHint();
  EXPECT_TRUE(frame.width() <= room.width() || form().width() == least.width())
      << frame.width() << " wide, " << least.width() << " at least";
  EXPECT_TRUE(frame.height() <= room.height() || form().height() == least.height())
      << frame.height() << " high, " << least.height() << " at least";
  const QMenuBar* menu = form().menuBar();
  const QRect menuRect(menu->mapToGlobal(QPoint(0, 0)), menu->size());
  EXPECT_TRUE(room.contains(menuRect.topLeft()));
  if (frame.width() <= room.width()) {
    EXPECT_TRUE(room.contains(menuRect)) << "menu bar at " << menuRect.x() << "," << menuRect.y();
  }

  for (QDialog* dialog : std::initializer_list<QDialog*>{
           form().findReplaceDialog(), form().addTextDialog(), form().aboutDialog()}) {
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const QRect box = dialog->frameGeometry();
    EXPECT_TRUE(room.contains(box.topLeft())) << box.x() << "," << box.y();
    if (box.width() <= room.width() && box.height() <= room.height()) {
      EXPECT_TRUE(room.contains(box)) << box.x() << "," << box.y();
    }
    dialog->hide();
  }
}

}  // namespace
}  // namespace tamsor::test
