#include "app/window_arrangement.h"

#include <gtest/gtest.h>

// Lets test failures print rectangles; found by argument lookup, so outside the namespace.
void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace {

// A 1920 x 1080 screen with the panel at its top centre and openbox's frames: 1 pixel at the
// sides, a 20-pixel caption bar, a 5-pixel grip at the bottom; highgui's bars take 48 pixels.
const QRect kScreen(0, 0, 1920, 1080);
const QRect kPanelAtTheTop(790, 0, 342, 310);
const QMargins kFrame(1, 20, 1, 5);
const int kChrome = 48;

TEST(ArrangedWindow, PutsTheWindowsSideBySideUnderThePanelAtTheFrameSizeWhenTheyFit) {
  const struct Case {
    const char* name;
    WindowRow row;
    QSize image;
    int slot;
    QRect expected;
  } cases[] = {
      {"Entrada, 640 x 480",
       {kScreen, kPanelAtTheTop, kFrame, 2},
       {640, 480},
       0,
       {319, 330, 640, 528}},
      {"Cuadrados next to it",
       {kScreen, kPanelAtTheTop, kFrame, 2},
       {640, 480},
       1,
       {961, 330, 640, 528}},
      {"a small frame", {kScreen, kPanelAtTheTop, kFrame, 3}, {160, 120}, 2, {1042, 330, 160, 168}},
      {"no frames, no panel", {{0, 0, 800, 600}, {}, {}, 2}, {160, 120}, 1, {400, 0, 160, 168}},
      {"a dock on the left",
       {{64, 0, 1856, 1080}, kPanelAtTheTop, kFrame, 2},
       {640, 480},
       0,
       {351, 330, 640, 528}},
      {"a desktop bar above",
       {{0, 30, 1920, 1050}, {790, 30, 342, 310}, kFrame, 2},
       {640, 480},
       0,
       {319, 360, 640, 528}},
      {"the panel moved to the bottom",
       {kScreen, {790, 700, 342, 310}, kFrame, 2},
       {640, 480},
       0,
       {319, 20, 640, 528}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArrangedWindow(c.row, c.image, kChrome, c.slot), c.expected) << c.name;
  }
}

TEST(ArrangedWindow, MakesAllWindowsSmallerByOneFactorWhenTheRowWouldNotFit) {
  const struct Case {
    const char* name;
    WindowRow row;
    QSize image;
    QRect first;  // the first window; the others follow at the same size
  } cases[] = {
      // Three 640-pixel images with their frames need 1926 pixels.
      {"three at 640 x 480", {kScreen, kPanelAtTheTop, kFrame, 3}, {640, 480}, {1, 330, 638, 526}},
      {"two at 1280 x 720", {kScreen, kPanelAtTheTop, kFrame, 2}, {1280, 720}, {1, 330, 958, 586}},
      {"three at 1280 x 720",
       {kScreen, kPanelAtTheTop, kFrame, 3},
       {1280, 720},
       {1, 330, 638, 406}},
      {"too little height",
       {{0, 0, 1920, 800}, kPanelAtTheTop, kFrame, 2},
       {640, 480},
       {403, 330, 556, 465}},
  };
  for (const Case& c : cases) {
    const QRect first = ArrangedWindow(c.row, c.image, kChrome, 0);
    EXPECT_EQ(first, c.first) << c.name;
    const QSize image = first.size() - QSize(0, kChrome);
    EXPECT_NEAR(double(image.width()) / image.height(), double(c.image.width()) / c.image.height(),
                0.01)
        << c.name << ": keeps the aspect";
    for (int slot = 1; slot < c.row.windows; ++slot) {
      const QRect next = ArrangedWindow(c.row, c.image, kChrome, slot);
      EXPECT_EQ(next.size(), first.size()) << c.name << " " << slot;
      EXPECT_EQ(next.left(), first.left() + slot * (first.width() + 2)) << c.name << " " << slot;
      EXPECT_EQ(next.top(), first.top()) << c.name << " " << slot;
    }
    const QRect last = ArrangedWindow(c.row, c.image, kChrome, c.row.windows - 1);
    EXPECT_LE(last.right() + kFrame.right(), c.row.available.right()) << c.name;
    EXPECT_LE(last.bottom() + kFrame.bottom(), c.row.available.bottom()) << c.name;
  }
}

TEST(ArrangedWindow, PutsAWindowBeyondTheRowNextToItAsFarRightAsTheScreenAllows) {
  // "Bordes de Canny" first shown when the mode changed during a run planned for two windows.
  const WindowRow row{kScreen, kPanelAtTheTop, kFrame, 2};
  EXPECT_EQ(ArrangedWindow(row, {640, 480}, kChrome, 2), QRect(1279, 330, 640, 528));
  EXPECT_EQ(ArrangedWindow(row, {320, 240}, kChrome, 2), QRect(1283, 330, 320, 288));
}

}  // namespace
