#include "raster/image_canvas.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "ladder/canvas.h"
#include "raster/font_map.h"
#include "raster/text_sprites.h"

namespace raster {
namespace {

using ladder::Color;
using ladder::PenMode;

constexpr int kHuge = 2000000000;

QRgb Rgb(Color color) { return qRgb(color.r, color.g, color.b); }
QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

QRgb At(const ImageCanvas& canvas, int x, int y) {
  return canvas.image().pixel(x, y);
}

bool AllPixelsAre(const QImage& image, QRgb rgb) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != rgb) return false;
    }
  }
  return true;
}

// Bounding box of the pixels for which `match` holds; null when none do.
QRect BoundsWhere(const QImage& image, const std::function<bool(QRgb)>& match) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (match(image.pixel(x, y))) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

QRect BoundsOfColor(const QImage& image, QRgb rgb) {
  return BoundsWhere(image, [rgb](QRgb p) { return p == rgb; });
}

QRect BoundsNotColor(const QImage& image, QRgb rgb) {
  return BoundsWhere(image, [rgb](QRgb p) { return p != rgb; });
}

int CountWhere(const QImage& image, const std::function<bool(QRgb)>& match) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (match(image.pixel(x, y))) ++count;
    }
  }
  return count;
}

bool Near(QRgb p, QRgb q, int tolerance) {
  return std::abs(qRed(p) - qRed(q)) <= tolerance &&
         std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
         std::abs(qBlue(p) - qBlue(q)) <= tolerance;
}

void Line(ImageCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

TEST(ImageCanvasTest, StartsWhite) {
  ImageCanvas canvas(64, 48);
  EXPECT_EQ(canvas.image().size(), QSize(64, 48));
  EXPECT_EQ(canvas.image().format(), QImage::Format_RGB32);
  EXPECT_TRUE(AllPixelsAre(canvas.image(), Rgb(ladder::kWhite)));
}

TEST(ImageCanvasTest, LineLeavesOutItsEndPoint) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"right", 10, 20, 30, 20},  {"left", 30, 20, 10, 20},
      {"down", 20, 10, 20, 30},   {"up", 20, 30, 20, 10},
      {"steep", 5, 5, 10, 15},    {"steep back", 10, 15, 5, 5},
      {"shallow", 5, 5, 25, 12},  {"rising", 5, 15, 25, 5},
      {"diagonal", 5, 5, 15, 15}, {"one step", 7, 7, 8, 8},
      {"short", 3, 30, 4, 30},    {"steep left", 30, 2, 28, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageCanvas canvas(40, 40);
    Line(canvas, c.x1, c.y1, c.x2, c.y2);
    const QRgb black = Rgb(ladder::kBlack);
    EXPECT_EQ(At(canvas, c.x1, c.y1), black);
    EXPECT_EQ(At(canvas, c.x2, c.y2), Rgb(ladder::kWhite));

    // One pixel per step along the longer axis, each within half a pixel of
    // the ideal line, and nothing else.
    const int dx = c.x2 - c.x1;
    const int dy = c.y2 - c.y1;
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const QImage& image = canvas.image();
    EXPECT_EQ(CountWhere(image, [black](QRgb p) { return p == black; }), steps);
    for (int i = 0; i < steps; ++i) {
      const int major =
          (x_major ? c.x1 : c.y1) + i * ((x_major ? dx : dy) > 0 ? 1 : -1);
      const double ideal = (x_major ? c.y1 : c.x1) +
                           static_cast<double>(x_major ? dy : dx) * i / steps;
      int hits = 0;
      for (int minor = 0; minor < 40; ++minor) {
        const QRgb p =
            x_major ? image.pixel(major, minor) : image.pixel(minor, major);
        if (p != black) continue;
        ++hits;
        EXPECT_LE(std::abs(minor - ideal), 0.5) << "step " << i;
      }
      EXPECT_EQ(hits, 1) << "step " << i;
    }
  }
}

TEST(ImageCanvasTest, WidePenCoversBandAroundTheLine) {
  struct Case {
    const char* name;
    int width;
    int x1, y1, x2, y2;
    QRect band;
  };
  // A width-w line at x = c covers columns c - w/2 .. c - w/2 + w - 1.
  const Case cases[] = {
      {"rail", 2, 20, 10, 20, 30, QRect(QPoint(19, 10), QPoint(20, 29))},
      {"rail upwards", 2, 20, 30, 20, 10,
       QRect(QPoint(19, 11), QPoint(20, 30))},
      {"width 3", 3, 20, 10, 20, 30, QRect(QPoint(19, 10), QPoint(21, 29))},
      {"width 4", 4, 20, 10, 20, 30, QRect(QPoint(18, 10), QPoint(21, 29))},
      {"horizontal", 2, 10, 20, 30, 20, QRect(QPoint(10, 19), QPoint(29, 20))},
      {"width 0", 0, 20, 10, 20, 30, QRect(QPoint(20, 10), QPoint(20, 29))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageCanvas canvas(40, 40);
    canvas.SetPenColor(ladder::kRed);
    canvas.SetPenWidth(c.width);
    Line(canvas, c.x1, c.y1, c.x2, c.y2);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const QRgb expected =
            c.band.contains(x, y) ? Rgb(ladder::kRed) : Rgb(ladder::kWhite);
        ASSERT_EQ(At(canvas, x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(ImageCanvasTest, RectangleOutlinesAndFillsItsBox) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"box", 10, 20, 30, 35},           {"one column", 5, 5, 6, 12},
      {"one row", 5, 5, 12, 6},          {"two by two", 5, 5, 7, 7},
      {"one pixel", 0, 0, 1, 1},         {"three by three", 30, 30, 33, 33},
      {"at the corner", 35, 35, 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageCanvas canvas(40, 40);
    canvas.SetBrushColor(ladder::kBlue);
    canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
    const int right = c.x2 - 1;
    const int bottom = c.y2 - 1;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        QRgb expected = Rgb(ladder::kWhite);
        if (x >= c.x1 && x <= right && y >= c.y1 && y <= bottom) {
          const bool edge = x == c.x1 || x == right || y == c.y1 || y == bottom;
          expected = edge ? Rgb(ladder::kBlack) : Rgb(ladder::kBlue);
        }
        ASSERT_EQ(At(canvas, x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(ImageCanvasTest, EmptyShapesDrawNothing) {
  struct Case {
    const char* name;
    std::function<void(ImageCanvas&)> draw;
  };
  const Case cases[] = {
      {"zero-length line", [](ImageCanvas& c) { Line(c, 10, 10, 10, 10); }},
      {"zero-length wide line",
       [](ImageCanvas& c) {
         c.SetPenWidth(3);
         Line(c, 10, 10, 10, 10);
       }},
      {"rectangle without width",
       [](ImageCanvas& c) { c.Rectangle(10, 10, 10, 20); }},
      {"rectangle without height",
       [](ImageCanvas& c) { c.Rectangle(10, 10, 20, 10); }},
      {"reversed rectangle",
       [](ImageCanvas& c) { c.Rectangle(30, 30, 10, 10); }},
      {"ellipse without width",
       [](ImageCanvas& c) { c.Ellipse(10, 10, 10, 20); }},
      {"reversed ellipse", [](ImageCanvas& c) { c.Ellipse(30, 30, 10, 10); }},
      {"empty text", [](ImageCanvas& c) { c.TextOut(10, 10, ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageCanvas canvas(40, 40);
    canvas.SetBrushColor(ladder::kBlue);
    c.draw(canvas);
    EXPECT_TRUE(AllPixelsAre(canvas.image(), Rgb(ladder::kWhite)));
  }
}

TEST(ImageCanvasTest, CircleTouchesItsBoxAndStaysInside) {
  // A circle of diameter 20 centred on (100, 50).
  ImageCanvas canvas(200, 100);
  canvas.SetBrushColor(ladder::kBlue);
  canvas.Ellipse(90, 40, 110, 60);
  const QRgb black = Rgb(ladder::kBlack);
  EXPECT_EQ(BoundsNotColor(canvas.image(), Rgb(ladder::kWhite)),
            QRect(QPoint(90, 40), QPoint(109, 59)));
  for (int d : {-1, 0}) {
    EXPECT_EQ(At(canvas, 90, 50 + d), black);
    EXPECT_EQ(At(canvas, 109, 50 + d), black);
    EXPECT_EQ(At(canvas, 100 + d, 40), black);
    EXPECT_EQ(At(canvas, 100 + d, 59), black);
  }
  EXPECT_EQ(At(canvas, 100, 50), Rgb(ladder::kBlue));
  EXPECT_EQ(At(canvas, 90, 40), Rgb(ladder::kWhite));
  EXPECT_EQ(At(canvas, 109, 59), Rgb(ladder::kWhite));
}

TEST(ImageCanvasTest, EllipseIsSymmetricAndClosedInItsBox) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"circle", 10, 10, 30, 30},        {"odd circle", 10, 10, 31, 31},
      {"wide", 5, 10, 55, 30},           {"tall", 20, 2, 31, 58},
      {"flat", 5, 20, 55, 22},           {"thin", 30, 5, 32, 55},
      {"one pixel", 10, 10, 11, 11},     {"two by two", 10, 10, 12, 12},
      {"three by five", 10, 10, 13, 15},
  };
  const QRgb white = Rgb(ladder::kWhite);
  const QRgb blue = Rgb(ladder::kBlue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageCanvas canvas(60, 60);
    canvas.SetBrushColor(ladder::kBlue);
    canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
    const QImage& image = canvas.image();
    EXPECT_EQ(BoundsNotColor(image, white),
              QRect(QPoint(c.x1, c.y1), QPoint(c.x2 - 1, c.y2 - 1)));
    for (int y = c.y1; y < c.y2; ++y) {
      for (int x = c.x1; x < c.x2; ++x) {
        const QRgb p = image.pixel(x, y);
        ASSERT_EQ(p, image.pixel(c.x1 + c.x2 - 1 - x, y)) << x << "," << y;
        ASSERT_EQ(p, image.pixel(x, c.y1 + c.y2 - 1 - y)) << x << "," << y;
        if (p != blue) continue;
        // The fill never meets the outside.
        for (auto [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y},
                              std::pair{x, y - 1}, std::pair{x, y + 1}}) {
          ASSERT_NE(image.pixel(nx, ny), white) << x << "," << y;
        }
      }
    }
  }
}

TEST(ImageCanvasTest, XorOnWhiteShowsComplementColours) {
  struct Case {
    const char* name;
    Color pen;
    Color brush;
    QRgb outline;
    QRgb inside;
  };
  const Case cases[] = {
      {"white pen, blue brush", ladder::kWhite, ladder::kBlue, Rgb(0, 0, 0),
       Rgb(255, 255, 0)},
      {"black pen, pink brush", ladder::kBlack, ladder::kPink,
       Rgb(255, 255, 255), Rgb(0, 128, 0)},
      {"red pen, white brush", ladder::kRed, ladder::kWhite, Rgb(0, 255, 255),
       Rgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool ellipse : {false, true}) {
      SCOPED_TRACE(ellipse ? "ellipse" : "rectangle");
      ImageCanvas canvas(40, 40);
      canvas.SetPenMode(PenMode::kXor);
      canvas.SetPenColor(c.pen);
      canvas.SetBrushColor(c.brush);
      if (ellipse) {
        canvas.Ellipse(10, 10, 30, 30);
      } else {
        canvas.Rectangle(10, 10, 30, 30);
      }
      EXPECT_EQ(At(canvas, 10, 20), c.outline);
      EXPECT_EQ(At(canvas, 29, 19), c.outline);
      EXPECT_EQ(At(canvas, 20, 20), c.inside);
      EXPECT_EQ(At(canvas, 5, 5), Rgb(ladder::kWhite));
    }
  }
}

// In exclusive-or mode every pixel is toggled once, so drawing on white must
// give the same picture as copying the colours XOR white.
TEST(ImageCanvasTest, XorTogglesEachPixelOnce) {
  struct Case {
    const char* name;
    int pen_width;
    std::function<void(ImageCanvas&)> draw;
  };
  const Case cases[] = {
      {"rectangle", 1, [](ImageCanvas& c) { c.Rectangle(3, 4, 30, 25); }},
      {"one column", 1, [](ImageCanvas& c) { c.Rectangle(5, 5, 6, 20); }},
      {"one row", 1, [](ImageCanvas& c) { c.Rectangle(5, 5, 20, 6); }},
      {"two by two", 1, [](ImageCanvas& c) { c.Rectangle(5, 5, 7, 7); }},
      {"ellipse", 1, [](ImageCanvas& c) { c.Ellipse(3, 4, 30, 25); }},
      {"small ellipse", 1, [](ImageCanvas& c) { c.Ellipse(5, 5, 8, 9); }},
      {"flat ellipse", 1, [](ImageCanvas& c) { c.Ellipse(2, 5, 38, 7); }},
      {"thin ellipse", 1, [](ImageCanvas& c) { c.Ellipse(5, 2, 6, 38); }},
      {"rail", 2, [](ImageCanvas& c) { Line(c, 20, 0, 20, 40); }},
      {"wide diagonal", 3, [](ImageCanvas& c) { Line(c, 2, 3, 37, 30); }},
      {"wide steep", 4, [](ImageCanvas& c) { Line(c, 30, 2, 20, 38); }},
      {"diagonal", 1, [](ImageCanvas& c) { Line(c, 2, 30, 37, 3); }},
  };
  const Color pen = ladder::kBlue;
  const Color brush = ladder::kPink;
  auto complement = [](Color color) {
    return Color{static_cast<uint8_t>(color.r ^ 255),
                 static_cast<uint8_t>(color.g ^ 255),
                 static_cast<uint8_t>(color.b ^ 255)};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageCanvas toggled(40, 40);
    toggled.SetPenMode(PenMode::kXor);
    toggled.SetPenWidth(c.pen_width);
    toggled.SetPenColor(pen);
    toggled.SetBrushColor(brush);
    c.draw(toggled);
    ImageCanvas copied(40, 40);
    copied.SetPenWidth(c.pen_width);
    copied.SetPenColor(complement(pen));
    copied.SetBrushColor(complement(brush));
    c.draw(copied);
    EXPECT_FALSE(AllPixelsAre(copied.image(), Rgb(ladder::kWhite)));
    EXPECT_EQ(toggled.image(), copied.image());
  }
}

TEST(ImageCanvasTest, BlackLineStaysVisibleUnderXorRectangle) {
  ImageCanvas canvas(40, 40);
  Line(canvas, 0, 20, 40, 20);
  canvas.SetPenMode(PenMode::kXor);
  canvas.SetPenColor(ladder::kWhite);
  canvas.SetBrushColor(ladder::kBlue);
  canvas.Rectangle(10, 10, 30, 30);
  for (int x = 11; x <= 28; ++x) {
    EXPECT_EQ(At(canvas, x, 20), Rgb(ladder::kBlue)) << x;
  }
  EXPECT_EQ(At(canvas, 20, 21), Rgb(255, 255, 0));
  EXPECT_EQ(At(canvas, 5, 20), Rgb(ladder::kBlack));
}

TEST(ImageCanvasTest, XorTwiceRestoresThePicture) {
  ImageCanvas canvas(60, 60);
  canvas.SetPenMode(PenMode::kXor);
  canvas.SetPenColor(ladder::kPink);
  canvas.SetBrushColor(ladder::kBlue);
  for (int pass = 0; pass < 2; ++pass) {
    canvas.Rectangle(5, 5, 40, 30);
    canvas.Ellipse(20, 15, 55, 50);
    canvas.SetPenWidth(2);
    Line(canvas, 30, 0, 30, 60);
    canvas.SetPenWidth(3);
    Line(canvas, 0, 10, 59, 45);
    canvas.SetPenWidth(1);
    Line(canvas, 0, 58, 50, 3);
    if (pass == 0) {
      EXPECT_FALSE(AllPixelsAre(canvas.image(), Rgb(ladder::kWhite)));
    }
  }
  EXPECT_TRUE(AllPixelsAre(canvas.image(), Rgb(ladder::kWhite)));
}

TEST(ImageCanvasTest, OriginShiftsEveryOperation) {
  ImageCanvas canvas(40, 40);
  canvas.SetOrigin(0, 40);
  Line(canvas, 0, 50, 20, 50);
  EXPECT_EQ(BoundsNotColor(canvas.image(), Rgb(ladder::kWhite)),
            QRect(QPoint(0, 10), QPoint(19, 10)));

  ImageCanvas shifted(40, 40);
  shifted.SetOrigin(30, 40);
  shifted.SetBrushColor(ladder::kPink);
  shifted.Rectangle(40, 50, 45, 55);
  shifted.SetBrushColor(ladder::kBlue);
  shifted.SetFontColor(ladder::kRed);
  shifted.TextOut(35, 60, "X");
  EXPECT_EQ(BoundsOfColor(shifted.image(), Rgb(ladder::kBlack)).topLeft(),
            QPoint(10, 10));
  EXPECT_EQ(BoundsOfColor(shifted.image(), Rgb(ladder::kBlue)).topLeft(),
            QPoint(5, 20));
}

TEST(ImageCanvasTest, HugeCoordinatesAreClipped) {
  struct Case {
    const char* name;
    std::function<void(ImageCanvas&)> draw;
    // Whether the pixel must be drawn; the rest stays white.
    std::function<bool(int x, int y)> drawn;
  };
  const Case cases[] = {
      {"horizontal line", [](ImageCanvas& c) { Line(c, -kHuge, 5, kHuge, 5); },
       [](int, int y) { return y == 5; }},
      {"vertical line upwards",
       [](ImageCanvas& c) { Line(c, 7, kHuge, 7, -kHuge); },
       [](int x, int) { return x == 7; }},
      {"wide vertical line",
       [](ImageCanvas& c) {
         c.SetPenWidth(3);
         Line(c, 10, -kHuge, 10, kHuge);
       },
       [](int x, int) { return x >= 9 && x <= 11; }},
      {"diagonal",
       [](ImageCanvas& c) { Line(c, -kHuge, -kHuge, kHuge, kHuge); },
       [](int x, int y) { return x == y; }},
      {"full range diagonal",
       [](ImageCanvas& c) { Line(c, INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
       [](int x, int y) { return x == y; }},
      {"line far away", [](ImageCanvas& c) { Line(c, -kHuge, -5, kHuge, -9); },
       [](int, int) { return false; }},
      {"wide line far away",
       [](ImageCanvas& c) {
         c.SetPenWidth(5);
         Line(c, kHuge, -kHuge, kHuge - 7, kHuge);
       },
       [](int, int) { return false; }},
      {"rectangle around the picture",
       [](ImageCanvas& c) { c.Rectangle(-kHuge, -kHuge, kHuge, kHuge); },
       [](int, int) { return true; }},
      {"full range rectangle",
       [](ImageCanvas& c) { c.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
       [](int, int) { return true; }},
      {"ellipse around the picture",
       [](ImageCanvas& c) { c.Ellipse(-kHuge, -kHuge, kHuge, kHuge); },
       [](int, int) { return true; }},
      {"picture in the ellipse's corner",
       [](ImageCanvas& c) { c.Ellipse(0, 0, kHuge, kHuge); },
       [](int, int) { return false; }},
      {"ellipse far away",
       [](ImageCanvas& c) { c.Ellipse(kHuge - 10, 0, kHuge, 10); },
       [](int, int) { return false; }},
      {"text far away",
       [](ImageCanvas& c) {
         c.TextOut(-kHuge, 10, "Far");
         c.TextOut(kHuge, 10, "Far");
         c.TextOut(10, -kHuge, "Far");
         c.TextOut(10, kHuge, "Far");
         c.TextOut(INT_MIN, INT_MIN, "Far");
       },
       [](int, int) { return false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageCanvas canvas(40, 30);
    canvas.SetBrushColor(ladder::kBlue);
    c.draw(canvas);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        ASSERT_EQ(At(canvas, x, y) != Rgb(ladder::kWhite), c.drawn(x, y))
            << x << "," << y;
      }
    }
  }
}

TEST(ImageCanvasTest, LongShallowLineKeepsOnePixelPerColumn) {
  const struct {
    const char* name;
    int x1, y1, x2, y2;
  } cases[] = {
      {"shallow", -kHuge, 0, kHuge, 3},
      {"falling", kHuge, 1, -kHuge, 20},
      {"steep", 3, -kHuge, 20, kHuge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageCanvas canvas(40, 30);
    Line(canvas, c.x1, c.y1, c.x2, c.y2);
    const bool x_major = std::abs(static_cast<double>(c.x2) - c.x1) >=
                         std::abs(static_cast<double>(c.y2) - c.y1);
    const int majors = x_major ? 40 : 30;
    const int minors = x_major ? 30 : 40;
    for (int major = 0; major < majors; ++major) {
      int hits = 0;
      for (int minor = 0; minor < minors; ++minor) {
        const int x = x_major ? major : minor;
        const int y = x_major ? minor : major;
        if (At(canvas, x, y) != Rgb(ladder::kBlack)) continue;
        ++hits;
        // Within half a pixel of the ideal line.
        const double t = x_major ? (x - static_cast<double>(c.x1)) /
                                       (static_cast<double>(c.x2) - c.x1)
                                 : (y - static_cast<double>(c.y1)) /
                                       (static_cast<double>(c.y2) - c.y1);
        const double ideal =
            x_major ? c.y1 + t * (static_cast<double>(c.y2) - c.y1)
                    : c.x1 + t * (static_cast<double>(c.x2) - c.x1);
        EXPECT_LE(std::abs(minor - ideal), 0.5 + 1e-6) << x << "," << y;
      }
      EXPECT_EQ(hits, 1) << major;
    }
  }
}

TEST(ImageCanvasTest, EmptyPictureIgnoresDrawing) {
  const QSize sizes[] = {{0, 0}, {0, 10}, {10, 0}, {-5, -5}, {-5, 10}};
  for (QSize size : sizes) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" +
                 std::to_string(size.height()));
    ImageCanvas canvas(size.width(), size.height());
    EXPECT_EQ(canvas.width(), std::max(size.width(), 0));
    EXPECT_EQ(canvas.height(), std::max(size.height(), 0));
    canvas.SetPenWidth(2);
    Line(canvas, 0, 0, 5, 5);
    Line(canvas, 0, 0, 0, 5);
    canvas.Rectangle(-1, -1, 5, 5);
    canvas.Ellipse(-1, -1, 5, 5);
    canvas.TextOut(0, 0, "Coil");
    canvas.Fill(ladder::kBlue);
    EXPECT_TRUE(canvas.image().isNull());
  }
}

// The brush-filled cell of `text`, found as the exactly blue pixels.
QRect TextCell(const char* face, int points, const char* text) {
  ImageCanvas canvas(300, 100);
  canvas.SetFontFace(face);
  canvas.SetFontSize(points);
  canvas.SetBrushColor(ladder::kBlue);
  canvas.TextOut(20, 30, text);
  return BoundsOfColor(canvas.image(), Rgb(ladder::kBlue));
}

TEST(ImageCanvasTextTest, CellIsTheTextExtentInTheMappedFont) {
  // Points at 96 dots per inch, rounded to whole pixels.
  const struct {
    const char* face;
    int points;
    int pixels;
  } cases[] = {{"MS Sans Serif", 8, 11},
               {"MS Sans Serif", 10, 13},
               {"Times New Roman", 12, 16},
               {"Times New Roman", 7, 9},
               {"\xE5\xAE\x8B\xE4\xBD\x93", 9, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.points));
    QFont font(MapFontFace(c.face));
    font.setPixelSize(c.pixels);
    const QFontMetrics metrics(font);
    const QRect cell = TextCell(c.face, c.points, "Motor on");
    EXPECT_EQ(cell, QRect(20, 30, metrics.horizontalAdvance("Motor on"),
                          metrics.height()));
  }
}

TEST(ImageCanvasTextTest, CellCoversWhatWasUnderTheText) {
  const QRect cell = TextCell("MS Sans Serif", 8, "Start button");
  ASSERT_FALSE(cell.isNull());
  ImageCanvas canvas(300, 100);
  for (int y : {cell.top() - 1, cell.top(), cell.center().y(), cell.bottom(),
                cell.bottom() + 1}) {
    Line(canvas, 0, y, 300, y);
  }
  canvas.SetFontColor(ladder::kRed);
  canvas.TextOut(20, 30, "Start button");
  const QRgb black = Rgb(ladder::kBlack);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 300; ++x) {
      if (cell.contains(x, y)) {
        ASSERT_NE(At(canvas, x, y), black) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(At(canvas, cell.left() - 1, cell.top()), black);
  EXPECT_EQ(At(canvas, cell.right() + 1, cell.bottom()), black);
  EXPECT_EQ(At(canvas, cell.center().x(), cell.top() - 1), black);
  EXPECT_EQ(At(canvas, cell.center().x(), cell.bottom() + 1), black);
}

TEST(ImageCanvasTextTest, GlyphsUseFontColourInsideTheirCell) {
  const Color colors[] = {ladder::kGreen, ladder::kRed, ladder::kBlack};
  for (Color color : colors) {
    SCOPED_TRACE(std::to_string(Rgb(color)));
    ImageCanvas canvas(300, 100);
    canvas.SetFontColor(color);
    canvas.SetFontSize(10);
    canvas.TextOut(20, 30, "Output coil");
    const QImage& image = canvas.image();
    const QRgb white = Rgb(ladder::kWhite);
    for (Color other : colors) {
      const int near =
          CountWhere(image, [&](QRgb p) { return Near(p, Rgb(other), 40); });
      if (other == color) {
        EXPECT_GE(near, 10);
      } else {
        EXPECT_EQ(near, 0);
      }
    }
    const QRect glyphs = BoundsNotColor(image, white);
    EXPECT_TRUE(QRect(17, 27, 100, 25).contains(glyphs))
        << glyphs.x() << "," << glyphs.y() << " " << glyphs.width() << "x"
        << glyphs.height();
  }
}

TEST(ImageCanvasTextTest, PenModeDoesNotApplyToText) {
  ImageCanvas copied(200, 60);
  ImageCanvas toggled(200, 60);
  for (ImageCanvas* canvas : {&copied, &toggled}) {
    Line(*canvas, 0, 25, 200, 25);
    if (canvas == &toggled) {
      canvas->SetPenMode(PenMode::kXor);
      canvas->SetPenColor(ladder::kPink);
    }
    canvas->SetBrushColor(ladder::kBlue);
    canvas->SetFontColor(ladder::kGreen);
    canvas->TextOut(10, 20, "Timer T1");
    canvas->TextOut(100, 20, "Timer T1");
  }
  EXPECT_EQ(toggled.image(), copied.image());
  EXPECT_FALSE(BoundsOfColor(copied.image(), Rgb(ladder::kBlue)).isNull());
}

TEST(ImageCanvasTextTest, SameTextInAnotherFontIsLaidOutAgain) {
  ImageCanvas canvas(300, 120);
  canvas.SetBrushColor(ladder::kBlue);
  canvas.TextOut(10, 10, "Coil");
  canvas.SetFontSize(20);
  canvas.TextOut(10, 40, "Coil");
  canvas.SetFontSize(8);
  canvas.TextOut(10, 100, "Coil");
  const QImage& image = canvas.image();
  const QRgb blue = Rgb(ladder::kBlue);
  const QRect small = BoundsOfColor(image.copy(0, 0, 300, 40), blue);
  const QRect large = BoundsOfColor(image.copy(0, 40, 300, 60), blue);
  const QRect again = BoundsOfColor(image.copy(0, 100, 300, 20), blue);
  EXPECT_GT(large.height(), small.height() * 3 / 2);
  EXPECT_GT(large.width(), small.width() * 3 / 2);
  EXPECT_EQ(again.size(), small.size());
  EXPECT_EQ(image.copy(10, 100, 40, 20), image.copy(10, 10, 40, 20));
}

TEST(ImageCanvasTextTest, TextIsClippedAtThePictureEdges) {
  const QPoint positions[] = {{-8, 5}, {35, 5}, {5, -6}, {5, 25}};
  for (QPoint at : positions) {
    SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
    ImageCanvas canvas(40, 30);
    canvas.SetBrushColor(ladder::kBlue);
    canvas.TextOut(at.x(), at.y(), "Wide label");
    const QRect cell = BoundsOfColor(canvas.image(), Rgb(ladder::kBlue));
    ASSERT_FALSE(cell.isNull());
    EXPECT_EQ(cell.left(), std::max(at.x(), 0));
    EXPECT_EQ(cell.top(), std::max(at.y(), 0));
  }
}

// Long texts are drawn as far as the picture reaches, whatever their length
// in bytes: the cell ends where the whole text's advance ends, or at the
// picture's right edge.
TEST(ImageCanvasTextTest, LongTextsReachAsFarAsThePicture) {
  struct Case {
    const char* face;
    int pixels;  // the face's size at 8 or 10 points
    int points;
    int width;
    std::string text;
  };
  const Case cases[] = {
      {"Times New Roman", 11, 8, 3840, std::string(1400, 'i')},
      {"\xE5\xAE\x8B\xE4\xBD\x93", 13, 10, 10000, std::string(2000, 'i')},
      {"Times New Roman", 11, 8, 10000, std::string(5000, 'W')},
      {"\xE5\xAE\x8B\xE4\xBD\x93", 13, 10, 6000,
       [] {
         std::string chinese;
         for (int i = 0; i < 900; ++i) chinese += "\xE6\xB0\xB4";  // 水
         return chinese;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.text.size()));
    QFont font(MapFontFace(c.face));
    font.setPixelSize(c.pixels);
    const int advance = QFontMetrics(font).horizontalAdvance(QString::fromUtf8(
        c.text.data(), static_cast<qsizetype>(c.text.size())));
    ImageCanvas canvas(c.width, 40);
    canvas.SetFontFace(c.face);
    canvas.SetFontSize(c.points);
    canvas.SetBrushColor(ladder::kBlue);
    canvas.TextOut(57, 10, c.text);
    const QRect cell = BoundsNotColor(canvas.image(), Rgb(ladder::kWhite));
    ASSERT_FALSE(cell.isNull());
    EXPECT_EQ(cell.left(), 57);
    EXPECT_EQ(cell.right(), std::min(57 + advance - 1, c.width - 1));
    EXPECT_GT(advance, 1024 * 2);  // longer than the old cut let through
  }
}

// A long text that starts far left of the picture shows there what the
// whole text drawn on a picture wide enough shows at the same place, pixel
// for pixel, though what lies wholly left of the picture is left out: with
// kerning pairs (AV, To), digits, marks and Chinese among its characters.
TEST(ImageCanvasTextTest, TextStartingFarLeftShowsWhatTheWholeTextShows) {
  std::string mixed;
  for (int i = 0; i < 700; ++i) {
    mixed += "AVATo Wa" + std::to_string(i) + "e\xCC\x81 ";  // e and a mark
  }
  struct Case {
    const char* face;
    int points;
    std::string text;
  };
  const Case cases[] = {
      {"Times New Roman", 8, std::string(6000, 'A')},
      {"Times New Roman", 8, mixed},
      {"\xE5\xAE\x8B\xE4\xBD\x93", 10,
       [] {
         std::string chinese;
         for (int i = 0; i < 1200; ++i) chinese += "\xE6\xB0\xB4 1";  // 水 1
         return chinese;
       }()},
  };
  constexpr int kWindow = 600;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.text.size()));
    const auto draw = [&c](ImageCanvas& canvas, int x) {
      canvas.SetFontFace(c.face);
      canvas.SetFontSize(c.points);
      canvas.SetBrushColor(ladder::kBlue);
      canvas.TextOut(x, 10, c.text);
    };
    ImageCanvas whole(32000, 40);
    draw(whole, 0);
    const int advance =
        BoundsNotColor(whole.image(), Rgb(ladder::kWhite)).right();
    ASSERT_GT(advance, 20000);
    for (const int left : {4400, 6789, 12345, advance - 9000}) {
      SCOPED_TRACE(left);
      ImageCanvas part(kWindow, 40);
      draw(part, -left);
      EXPECT_EQ(part.image(), whole.image().copy(left, 0, kWindow, 40));
      // The text was cut, not drawn whole.
      SpriteFont* font = FindSpriteFont(c.face, c.points);
      ASSERT_NE(font, nullptr);
      const std::optional<SpriteFont::LeftCut> cut =
          font->CuttingLeft(c.text, left - 2 * ladder::kTextReach - 1);
      ASSERT_TRUE(cut.has_value());
      EXPECT_GT(cut->pixels, left - 2 * ladder::kTextReach - 1 - 4096);
    }
  }
}

TEST(ImageCanvasTextTest, InvalidUtf8ShowsReplacementCharacters) {
  ImageCanvas canvas(100, 40);
  canvas.SetBrushColor(ladder::kBlue);
  canvas.TextOut(10, 10, "\xff\xfe\xc3");
  const QRect cell = BoundsOfColor(canvas.image(), Rgb(ladder::kBlue));
  EXPECT_EQ(cell.topLeft(), QPoint(10, 10));
  EXPECT_GT(cell.width(), 3);
}

TEST(ImageCanvasTextTest, ChineseFaceDrawsChineseText) {
  ImageCanvas canvas(100, 40);
  canvas.SetFontFace("\xE5\xAE\x8B\xE4\xBD\x93");
  canvas.SetFontSize(12);
  canvas.TextOut(10, 10, "\xE7\xBA\xBF\xE5\x9C\x88");  // "线圈", coil.
  const int dark = CountWhere(
      canvas.image(), [](QRgb p) { return Near(p, Rgb(ladder::kBlack), 100); });
  EXPECT_GE(dark, 20);
  EXPECT_TRUE(
      QRect(8, 8, 45, 25)
          .contains(BoundsNotColor(canvas.image(), Rgb(ladder::kWhite))));
}

TEST(ImageCanvasTest, CopiesOfThePictureKeepTheirPixels) {
  ImageCanvas canvas(60, 40);
  const QImage before = canvas.image();
  canvas.TextOut(5, 5, "Lamp");
  const QImage with_text = canvas.image();
  Line(canvas, 0, 30, 60, 30);
  canvas.Rectangle(40, 0, 60, 20);
  canvas.TextOut(5, 20, "Lamp");
  EXPECT_TRUE(AllPixelsAre(before, Rgb(ladder::kWhite)));
  EXPECT_TRUE(AllPixelsAre(with_text.copy(0, 30, 60, 1), Rgb(ladder::kWhite)));
  EXPECT_FALSE(
      AllPixelsAre(canvas.image().copy(0, 30, 60, 1), Rgb(ladder::kWhite)));
  EXPECT_NE(with_text, canvas.image());
}

TEST(ImageCanvasTest, FillStartsTheNextPictureOver) {
  ImageCanvas canvas(80, 40);
  auto draw = [&canvas] {
    canvas.SetBrushColor(ladder::kPink);
    canvas.Rectangle(2, 2, 30, 30);
    canvas.TextOut(35, 10, "Relay");
  };
  draw();
  const QImage first = canvas.image().copy();
  canvas.Fill(ladder::kBlue);
  EXPECT_TRUE(AllPixelsAre(canvas.image(), Rgb(ladder::kBlue)));
  canvas.Fill(ladder::kWhite);
  draw();
  EXPECT_EQ(canvas.image(), first);
}

// The boxes recorded between BeginChanges and TakeChanges hold every pixel
// changed in between, and no more than the operations' own boxes.
TEST(ImageCanvasTest, ChangesRecordedHoldEveryPixelChanged) {
  ImageCanvas canvas(120, 80);
  canvas.SetBrushColor(ladder::kPink);
  canvas.Rectangle(0, 0, 50, 50);  // before recording: not a change
  canvas.SetPenMode(PenMode::kXor);
  for (const int operations : {2, 45}) {
    const QImage before = canvas.image().copy();
    canvas.BeginChanges();
    for (int k = 0; k < operations; ++k) {
      const int x = (k * 37) % 110;
      const int y = (k * 23) % 70;
      if (k % 3 == 0) {
        Line(canvas, x, y, x, y + 9);
      } else {
        canvas.Rectangle(x, y, x + 8 + k % 5, y + 6);
      }
    }
    QRegion recorded;
    for (const QRect& box : canvas.TakeChanges()) recorded += box;
    if (operations == 2) {
      EXPECT_EQ(recorded, QRegion(QRect(0, 0, 1, 9)) + QRect(37, 23, 9, 6));
    }
    EXPECT_LE(recorded.rectCount(), 45);
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 120; ++x) {
        if (canvas.image().pixel(x, y) != before.pixel(x, y)) {
          ASSERT_TRUE(recorded.contains(QPoint(x, y))) << x << "," << y;
        }
      }
    }
  }
  // Taking them stops recording, as whitening the picture does.
  canvas.Rectangle(60, 60, 70, 70);
  EXPECT_TRUE(canvas.TakeChanges().empty());
  canvas.BeginChanges();
  canvas.Reset();
  canvas.Rectangle(60, 60, 70, 70);
  EXPECT_TRUE(canvas.TakeChanges().empty());
}

}  // namespace
}  // namespace raster
