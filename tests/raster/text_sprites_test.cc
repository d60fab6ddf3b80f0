// How a text is set: the rule that turns a font's points into pixels, and
// the cell the SVG writer takes from SpriteFont, which must be the cell the
// raster picture paints.
#include "raster/text_sprites.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <climits>
#include <string>

#include "ladder/canvas.h"
#include "raster/image_canvas.h"

namespace raster {
namespace {

// A full cache makes room by dropping the sprites used longest ago, one at a
// time: the labels every page repeats stay, however many rung numbers come
// and go.
TEST(TextSpritesTest, FullCacheDropsWhatWasUsedLongestAgo) {
  SpriteFont font("Times New Roman", 8);
  const auto get = [&font](const std::string& text) {
    font.Get(0x000000, 0xffffff, text);
  };
  // The cache holds 8192 sprites: the oldest number, 8190 more, the tag.
  get("00000");
  get("I0.0");
  for (int n = 1; n <= 8190; ++n) {
    get(std::to_string(100000 + n));
    if (n % 64 == 0) get("I0.0");
  }
  const int64_t drawn = font.drawn();
  get("100001");
  get("I0.0");
  EXPECT_EQ(font.drawn(), drawn);
  // Full: one more number makes room by dropping the oldest only.
  get("200000");
  get("I0.0");
  get("108190");
  EXPECT_EQ(font.drawn(), drawn + 1) << "what was used lately went too";
  get("00000");
  EXPECT_EQ(font.drawn(), drawn + 2) << "the oldest was kept";
}

TEST(TextSpritesTest, PointsBecomeTheNearestWholePixels) {
  // 96 / 72 pixels a point: 8 points are 10.67 pixels, 10 are 13.33.
  const struct {
    int points;
    int pixels;
  } cases[] = {{8, 11},  {9, 12},      {10, 13},     {11, 15},
               {12, 16}, {1, 1},       {2, 3},       {0, 1},
               {-4, 1},  {1536, 2048}, {1537, 2048}, {INT_MAX, 2048}};
  for (const auto& c : cases) {
    EXPECT_EQ(PointsToPixels(c.points), c.pixels) << c.points << " points";
  }
}

// The box the brush colour covers on a white picture.
QRect BrushCell(const QImage& image) {
  QRect cell;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xffffff) == 0x0000ff) {
        cell |= QRect(x, y, 1, 1);
      }
    }
  }
  return cell;
}

TEST(TextSpritesTest, MeasuredCellIsThePaintedCell) {
  const struct {
    const char* face;
    int points;
    const char* text;
  } cases[] = {{"MS Sans Serif", 8, "Motor on"},
               {"Times New Roman", 8, "00012"},
               {"Times New Roman", 12, "I0.0"},
               {"\xE5\xAE\x8B\xE4\xBD\x93", 9, "\xE5\xAE\x9A\xE6\x97\xB6"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + c.text);
    const SpriteFont* font = FindSpriteFont(c.face, c.points);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pixel_size(), PointsToPixels(c.points));
    ImageCanvas canvas(300, 100);
    canvas.SetFontFace(c.face);
    canvas.SetFontSize(c.points);
    canvas.SetBrushColor(ladder::kBlue);
    canvas.TextOut(20, 30, c.text);
    EXPECT_EQ(BrushCell(canvas.image()),
              QRect(20, 30, font->Advance(c.text), font->height()));
  }
}

}  // namespace
}  // namespace raster
