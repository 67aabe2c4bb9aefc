// Where a window opens: centred in the screen's free area, never with its top-left
// corner outside it, and no larger than the area unless its controls need more.
#include <gtest/gtest.h>

#include <QRect>

#include "ui/design_pixels.h"

namespace tamsor::ui {
namespace {

// Each axis is worked out on its own: half the spare room, rounded down, is added to the area's
// origin, and an axis without spare room starts at that origin. The first row gives (1280 - 792) /
// 2 = 244 and (800 - 549) / 2 = 125.
TEST(WindowPlacement, CentredInTheFreeAreaWithTheTopLeftNeverOutside) {
  const struct {
    const char* what;
    // The origin counts, and may be negative: -1280 + (1280 - 600) / 2 = -940.
    QRect available;
    QSize frame;
    QPoint topLeft;
  } cases[] = {
      {"fits", {0, 0, 1280, 800}, {792, 549}, {244, 125}},
      {"a panel along the top", {0, 32, 1920, 1048}, {800, 600}, {560, 256}},
      {"a dock on the left of a second screen", {1968, 0, 1872, 1080}, {400, 200}, {2704, 440}},
      {"a screen left of the first", {-1280, 0, 1280, 1024}, {600, 400}, {-940, 312}},
      {"exactly as large", {10, 20, 400, 300}, {400, 300}, {10, 20}},
      {"one pixel to spare", {0, 0, 101, 101}, {100, 100}, {0, 0}},
      {"taller than the area", {0, 24, 1024, 576}, {600, 700}, {212, 24}},
      {"wider than the area", {0, 24, 1024, 576}, {1100, 400}, {0, 112}},
      {"larger both ways, scaled twice", {0, 0, 512, 300}, {792, 549}, {0, 0}},
      {"larger, under a panel", {0, 27, 512, 273}, {792, 549}, {0, 27}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlacedTopLeft(c.available, c.frame), c.topLeft) << c.what;
  }
}

// Width and height are limited separately, and the minimum wins over the area: in 512x300 the
// height 300 - 30 = 270 gives way to 400, while the width 512 - 4 = 508 stands.
TEST(WindowPlacement, SizeShrinksToTheFreeAreaButNotBelowTheMinimum) {
  const struct {
    const char* what;
    // `frameExtra` comes off `available` before `wanted` is compared with it: 700 - 4 = 696.
    QSize wanted, minimum, frameExtra, available, fitted;
  } cases[] = {
      {"fits", {788, 545}, {500, 400}, {4, 30}, {1280, 800}, {788, 545}},
      {"too wide", {788, 545}, {500, 400}, {4, 30}, {700, 900}, {696, 545}},
      {"too tall", {788, 545}, {500, 400}, {4, 30}, {1280, 500}, {788, 470}},
      {"too tall for the minimum", {788, 545}, {500, 400}, {4, 30}, {512, 300}, {508, 400}},
      {"the minimum larger than the area", {788, 545}, {600, 400}, {0, 0}, {512, 300}, {600, 400}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FittedSize(c.wanted, c.minimum, c.frameExtra, c.available), c.fitted) << c.what;
  }
}

}  // namespace
}  // namespace tamsor::ui
