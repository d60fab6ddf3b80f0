// How a text is set: the rule that turns a font's points into pixels, and
// the cell the SVG writer takes from SpriteFont, which must be the cell the
// raster picture paints.
#include "raster/text_sprites.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <climits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ladder/canvas.h"
#include "raster/font_map.h"
#include "raster/image_canvas.h"

namespace raster {
namespace {

// A full cache makes room by dropping the sprites used longest ago, one at a
// time: the labels every page repeats stay, however many others come and go.
TEST(TextSpritesTest, FullCacheDropsWhatWasUsedLongestAgo) {
  SpriteFont font("Times New Roman", 8);
  const auto get = [&font](const std::string& text) {
    font.Get(0x000000, 0xffffff, text);
  };
  // The cache holds 8192 sprites: the oldest remark, 8190 more, the tag.
  get("Rung 0");
  get("I0.0");
  for (int n = 1; n <= 8190; ++n) {
    get("Rung " + std::to_string(100000 + n));
    if (n % 64 == 0) get("I0.0");
  }
  const int64_t drawn = font.drawn();
  get("Rung 100001");
  get("I0.0");
  EXPECT_EQ(font.drawn(), drawn);
  // Full: one more remark makes room by dropping the oldest only.
  get("Rung 200000");
  get("I0.0");
  get("Rung 108190");
  EXPECT_EQ(font.drawn(), drawn + 1) << "what was used lately went too";
  get("Rung 0");
  EXPECT_EQ(font.drawn(), drawn + 2) << "the oldest was kept";
}

// Rung numbers are kept apart from the other texts, with room for 4096:
// the numbers of a long listing, each seen for a page or so, neither push
// out a tag nor a value the pages repeat more often than they go by.
TEST(TextSpritesTest, NumbersDoNotPushOutTheTags) {
  SpriteFont font("Times New Roman", 8);
  const auto get = [&font](const std::string& text) {
    font.Get(0x000000, 0xffffff, text);
  };
  get("I0.0");
  get("5000");
  for (int n = 0; n < 20000; ++n) {
    get(std::to_string(100000 + n));
    if (n % 1024 == 0) get("5000");
  }
  const int64_t drawn = font.drawn();
  const int64_t made = font.drawn() + font.composed();
  get("I0.0");
  get("5000");
  get("119999");
  EXPECT_EQ(font.drawn(), drawn) << "the tag went";
  EXPECT_EQ(font.drawn() + font.composed(), made)
      << "a number used lately went";
  get("100000");
  EXPECT_EQ(font.drawn() + font.composed(), made + 1) << "the oldest was kept";
}

// The reference: the text drawn whole by the painter on a transparent
// layer, its cell filled with the brush, the layer's pixels laid on it.
QImage DrawnWhole(const char* face, int points, QRgb pen, QRgb brush,
                  const std::string& text, int x, int y, QSize size) {
  QFont font(MapFontFace(face));
  font.setPixelSize(PointsToPixels(points));
  const QFontMetrics metrics(font);
  const QString string = QString::fromStdString(text);
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(0xffffffffu);
  for (int row = 0; row < metrics.height(); ++row) {
    for (int column = 0; column < metrics.horizontalAdvance(string); ++column) {
      picture.setPixel(x + column, y + row, brush);
    }
  }
  QImage layer(size, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter painter(&layer);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(pen));
    painter.drawText(QPoint(x, y + metrics.ascent()), string);
  }
  for (int row = 0; row < size.height(); ++row) {
    const QRgb* glyphs =
        reinterpret_cast<const QRgb*>(layer.constScanLine(row));
    for (int column = 0; column < size.width(); ++column) {
      if (qAlpha(glyphs[column]) == 0) continue;
      picture.setPixel(column, row,
                       BlendPixel(glyphs[column], picture.pixel(column, row)));
    }
  }
  return picture;
}

// Texts of digits are put together from pictures of each digit, where they
// stand when the text is laid out whole (kerned pairs such as 11 included),
// the antialiased edges of neighbours laid over one another as the painter
// lays them: every pixel is the one drawing the text whole gives.
TEST(TextSpritesTest, DigitsPutTogetherAreTheTextDrawnWhole) {
  std::vector<std::string> texts = {"0",     "00012",  "11",         "1111111",
                                    "99999", "100000", "2147483647", "8080808"};
  std::mt19937 random(20261222);
  for (int n = 0; n < 60; ++n) {
    std::string digits(1 + random() % 12, '0');
    for (char& c : digits) c = static_cast<char>('0' + random() % 10);
    texts.push_back(digits);
  }
  // A text that is not all digits checks the reference itself.
  texts.push_back("T4:12");
  const struct {
    const char* face;
    int points;
  } fonts[] = {{"Times New Roman", 8},
               {"Times New Roman", 12},
               {"MS Sans Serif", 8},
               {"Courier New", 9},
               {"\xE5\xAE\x8B\xE4\xBD\x93", 10}};
  const struct {
    ladder::Color pen;
    ladder::Color brush;
  } colours[] = {{ladder::kBlack, ladder::kWhite},
                 {ladder::kRed, ladder::kWhite},
                 {{0x33, 0x66, 0x99}, {0xff, 0xff, 0x00}}};
  const QSize size(200, 40);
  for (const auto& f : fonts) {
    SpriteFont* font = FindSpriteFont(f.face, f.points);
    ASSERT_NE(font, nullptr);
    const int64_t composed = font->composed();
    for (const auto& c : colours) {
      for (const std::string& text : texts) {
        SCOPED_TRACE(std::string(f.face) + " " + std::to_string(f.points) +
                     ": " + text);
        ImageCanvas canvas(size.width(), size.height());
        canvas.SetFontFace(f.face);
        canvas.SetFontSize(f.points);
        canvas.SetFontColor(c.pen);
        canvas.SetBrushColor(c.brush);
        canvas.TextOut(7, 12, text);
        const QRgb pen = qRgb(c.pen.r, c.pen.g, c.pen.b);
        const QRgb brush = qRgb(c.brush.r, c.brush.g, c.brush.b);
        ASSERT_EQ(canvas.image(),
                  DrawnWhole(f.face, f.points, pen, brush, text, 7, 12, size));
      }
    }
    // The rung numbers' font puts its digits together here.
    if (std::string_view(f.face) == "Times New Roman" && f.points == 8) {
      EXPECT_GT(font->composed(), composed);
    }
  }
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
