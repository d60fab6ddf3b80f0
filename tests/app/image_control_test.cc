// The picture control: where a bitmap larger than the control is shown.
#include "app/image_control.h"

#include <gtest/gtest.h>

#include <QImage>
#include <ostream>

#include "ladder/canvas.h"

namespace rungwise {
namespace {

struct FitCase {
  QSize bitmap;
  QSize control;
  QSize shown;
};

void PrintTo(const FitCase& c, std::ostream* out) {
  *out << c.bitmap.width() << "x" << c.bitmap.height() << " in "
       << c.control.width() << "x" << c.control.height();
}

class ProportionalRectTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(ProportionalRectTest, KeepsProportionsAtTheTopLeft) {
  const FitCase& c = GetParam();
  EXPECT_EQ(ProportionalRect(c.bitmap, c.control),
            QRect(QPoint(0, 0), c.shown));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProportionalRectTest,
                         ::testing::Values(
                             // Wide: the width fills the control.
                             FitCase{{200, 100}, {100, 100}, {100, 50}},
                             // Wide, but then too tall: the height fills it.
                             FitCase{{300, 100}, {200, 50}, {150, 50}},
                             // Tall: the height fills the control.
                             FitCase{{100, 200}, {100, 100}, {50, 100}},
                             // Tall, but then too wide: the width fills it.
                             FitCase{{100, 300}, {40, 200}, {40, 120}},
                             // Square counts as tall.
                             FitCase{{100, 100}, {50, 80}, {50, 50}},
                             // Sides are truncated toward zero.
                             FitCase{{3, 2}, {2, 2}, {2, 1}},
                             FitCase{{2, 3}, {2, 2}, {1, 2}},
                             // An empty bitmap is stretched over the control.
                             FitCase{{0, 100}, {30, 40}, {30, 40}},
                             FitCase{{100, 0}, {30, 40}, {30, 40}}));

// A 200 x 100 bitmap with a red stripe 20 pixels wide at its right edge,
// shown in a control that has shrunk to 100 x 100 without a redraw.
QImage ShownAfterShrinking(bool proportional) {
  ImageControl control(proportional);
  control.resize(200, 100);
  ladder::Canvas& canvas = control.Canvas();
  canvas.SetPenColor(ladder::kRed);
  canvas.SetBrushColor(ladder::kRed);
  canvas.Rectangle(180, 0, 200, 100);
  control.resize(100, 100);
  return control.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(ImageControlTest, ProportionalControlScalesALargerBitmapDown) {
  const QImage shown = ShownAfterShrinking(true);
  EXPECT_EQ(shown.pixel(95, 0), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(95, 49), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(85, 25), qRgb(255, 255, 255));
  // Below the scaled picture the control shows nothing of its own.
  EXPECT_NE(shown.pixel(95, 60), qRgb(255, 0, 0));
  EXPECT_NE(shown.pixel(50, 60), qRgb(255, 255, 255));
}

TEST(ImageControlTest, PlainControlCutsALargerBitmapOff) {
  const QImage shown = ShownAfterShrinking(false);
  for (int y = 0; y < 100; ++y) {
    ASSERT_EQ(shown.pixel(99, y), qRgb(255, 255, 255)) << y;
  }
}

TEST(ImageControlTest, FirstCanvasRequestCreatesAWhiteBitmapOfTheSize) {
  ImageControl control(true);
  control.resize(37, 21);
  EXPECT_TRUE(control.empty());
  EXPECT_TRUE(control.image().isNull());
  ladder::Canvas& canvas = control.Canvas();
  EXPECT_EQ(&control.Canvas(), &canvas);
  EXPECT_EQ(control.bitmap_count(), 1);
  const QImage& bitmap = control.image();
  ASSERT_EQ(bitmap.size(), QSize(37, 21));
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 37; ++x) {
      ASSERT_EQ(bitmap.pixel(x, y), qRgb(255, 255, 255));
    }
  }
  control.Clear();
  EXPECT_TRUE(control.empty());
  control.resize(0, 5);
  EXPECT_EQ(control.Canvas().width(), 0);
  EXPECT_EQ(control.bitmap_count(), 2);
}

}  // namespace
}  // namespace rungwise
