#include "raster/image_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "ladder/line_geometry.h"
#include "raster/font_map.h"
#include "raster/text_sprites.h"

namespace raster {
namespace {

using int64 = std::int64_t;
using ladder::DigitalLine;
using Run = ladder::PixelRun;

QRgb Rgb(ladder::Color color) {
  return (QRgb{color.r} << 16) | (QRgb{color.g} << 8) | QRgb{color.b};
}

// Writes runs of one operation into the image, clipped to it. Copy mode
// replaces pixels, exclusive-or mode toggles them with the colour's RGB.
class PixelWriter {
 public:
  PixelWriter(QImage& image, ladder::PenMode mode)
      : bits_(image.bits()),
        stride_(image.bytesPerLine()),
        width_(image.width()),
        height_(image.height()),
        xor_(mode == ladder::PenMode::kXor) {}

  void Span(int64 y, int64 x_first, int64 x_last, QRgb rgb) const {
    if (y < 0 || y >= height_) return;
    x_first = std::max<int64>(x_first, 0);
    x_last = std::min<int64>(x_last, width_ - 1);
    if (x_first > x_last) return;
    QRgb* row = reinterpret_cast<QRgb*>(bits_ + y * stride_);
    if (xor_) {
      for (int64 x = x_first; x <= x_last; ++x) row[x] ^= rgb;
    } else {
      std::fill(row + x_first, row + x_last + 1, 0xff000000u | rgb);
    }
  }

  // Every row of the box, clipped once: rails and wires are long and thin.
  void Box(int64 x_first, int64 y_first, int64 x_last, int64 y_last,
           QRgb rgb) const {
    x_first = std::max<int64>(x_first, 0);
    x_last = std::min<int64>(x_last, width_ - 1);
    y_first = std::max<int64>(y_first, 0);
    y_last = std::min<int64>(y_last, height_ - 1);
    if (x_first > x_last || y_first > y_last) return;
    const int64 n = x_last - x_first + 1;
    const QRgb value = xor_ ? rgb : 0xff000000u | rgb;
    uchar* line = bits_ + y_first * stride_;
    for (int64 y = y_first; y <= y_last; ++y, line += stride_) {
      QRgb* pixel = reinterpret_cast<QRgb*>(line) + x_first;
      if (xor_) {
        for (int64 i = 0; i < n; ++i) pixel[i] ^= value;
      } else {
        for (int64 i = 0; i < n; ++i) pixel[i] = value;
      }
    }
  }

 private:
  uchar* bits_;
  int64 stride_;
  int width_;
  int height_;
  bool xor_;
};

bool BoxMissesImage(const QImage& image, int64 x_first, int64 y_first,
                    int64 x_last, int64 y_last) {
  return x_first > x_last || y_first > y_last || x_last < 0 || y_last < 0 ||
         x_first >= image.width() || y_first >= image.height();
}

// The pixels of row `row` (offset from the top of the box) inside the ellipse
// inscribed in a width x height box, as offsets from its left edge. Pixels
// whose centre lies in the ellipse are inside; the middle rows always reach
// both sides of the box and every row keeps at least its middle pixels, so
// the shape touches all four edges of the box.
Run EllipseRow(int64 width, int64 height, int64 row) {
  if (row < 0 || row >= height) return {};
  const double a = static_cast<double>(width) / 2;
  const double b = static_cast<double>(height) / 2;
  const double dy = std::abs(static_cast<double>(row) + 0.5 - b);
  int64 first = 0;
  if (dy > 0.5) {
    const double ratio = dy / b;
    const double half = a * std::sqrt(std::max(0.0, 1.0 - ratio * ratio));
    first = std::max<int64>(0, static_cast<int64>(std::ceil(a - half - 0.5)));
  }
  Run run{first, width - 1 - first};
  if (run.empty()) run = {(width - 1) / 2, width / 2};
  return run;
}

// Texts starting less than this far left of the picture are drawn whole;
// what starts more than the second far left is not drawn.
constexpr int64 kLeftOutFrom = 4096;
constexpr int64 kMostLeftOut = 28'000'000;

// A change drawn over the picture (a press's marks) is a few boxes; more than
// this many are kept as one.
constexpr size_t kMostChangeBoxes = 32;

}  // namespace

ImageCanvas::ImageCanvas(int width, int height)
    : ladder::Canvas(std::max(width, 0), std::max(height, 0)) {
  if (this->width() > 0 && this->height() > 0) {
    image_ = QImage(this->width(), this->height(), QImage::Format_RGB32);
    image_.fill(0xffffffffu);
  }
}

ImageCanvas::~ImageCanvas() = default;

void ImageCanvas::Fill(ladder::Color color) {
  if (image_.isNull()) return;
  PixelWriter(image_, ladder::PenMode::kCopy)
      .Box(0, 0, image_.width() - 1, image_.height() - 1, Rgb(color));
  dirty_right_ = -1;
  recording_ = false;
  if (!(color == ladder::kWhite)) {
    Touch(0, 0, image_.width() - 1, image_.height() - 1);
  }
}

void ImageCanvas::Reset() {
  ResetState();
  current_font_ = nullptr;
  recording_ = false;
  if (image_.isNull() || dirty_left_ > dirty_right_) return;
  PixelWriter(image_, ladder::PenMode::kCopy)
      .Box(dirty_left_, dirty_top_, dirty_right_, dirty_bottom_, 0xffffffu);
  dirty_right_ = -1;
}

void ImageCanvas::BeginChanges() {
  changes_.clear();
  recording_ = true;
}

std::vector<QRect> ImageCanvas::TakeChanges() {
  recording_ = false;
  return std::exchange(changes_, {});
}

void ImageCanvas::Touch(int64 x_first, int64 y_first, int64 x_last,
                        int64 y_last) {
  x_first = std::max<int64>(x_first, 0);
  y_first = std::max<int64>(y_first, 0);
  x_last = std::min<int64>(x_last, image_.width() - 1);
  y_last = std::min<int64>(y_last, image_.height() - 1);
  if (x_first > x_last || y_first > y_last) return;
  if (recording_) {
    const QRect box(
        QPoint(static_cast<int>(x_first), static_cast<int>(y_first)),
        QPoint(static_cast<int>(x_last), static_cast<int>(y_last)));
    if (changes_.size() < kMostChangeBoxes) {
      changes_.push_back(box);
    } else {
      for (size_t k = 1; k < changes_.size(); ++k) changes_[0] |= changes_[k];
      changes_.resize(1);
      changes_[0] |= box;
    }
  }
  if (dirty_left_ > dirty_right_) {
    dirty_left_ = x_first;
    dirty_top_ = y_first;
    dirty_right_ = x_last;
    dirty_bottom_ = y_last;
    return;
  }
  dirty_left_ = std::min(dirty_left_, x_first);
  dirty_top_ = std::min(dirty_top_, y_first);
  dirty_right_ = std::max(dirty_right_, x_last);
  dirty_bottom_ = std::max(dirty_bottom_, y_last);
}

void ImageCanvas::DoLine(int x1, int y1, int x2, int y2) {
  if (image_.isNull()) return;
  const int64 dx = int64{x2} - x1;
  const int64 dy = int64{y2} - y1;
  if (dx == 0 && dy == 0) return;
  const int64 width = std::max(1, pen().width);
  const int64 half = ladder::PenOffset(width);
  const QRgb rgb = Rgb(pen().color);

  if (dx == 0 || dy == 0) {
    const Run along =
        dy == 0 ? ladder::RunAlong(x1, x2) : ladder::RunAlong(y1, y2);
    const Run across = ladder::PenAcross(dy == 0 ? y1 : x1, width);
    const Run xs = dy == 0 ? along : across;
    const Run ys = dy == 0 ? across : along;
    if (BoxMissesImage(image_, xs.first, ys.first, xs.last, ys.last)) return;
    Touch(xs.first, ys.first, xs.last, ys.last);
    PixelWriter(image_, pen().mode)
        .Box(xs.first, ys.first, xs.last, ys.last, rgb);
    return;
  }

  // Diagonal: the pen's square (width x width, its top-left `half` up and
  // left of the point) is stamped at every step. The stamps that reach a row
  // are a run of consecutive steps, and along a line both coordinates move
  // monotonically, so the row's pixels are one run between the stamps at the
  // two ends of that run of steps.
  const bool x_major = std::abs(dx) >= std::abs(dy);
  const DigitalLine line(std::max(std::abs(dx), std::abs(dy)),
                         std::min(std::abs(dx), std::abs(dy)));
  const int64 sx = dx > 0 ? 1 : -1;
  const int64 sy = dy > 0 ? 1 : -1;
  const int64 last_dx = x_major ? line.steps() - 1 : line.last_minor();
  const int64 last_dy = x_major ? line.last_minor() : line.steps() - 1;
  const int64 x_last_point = x1 + sx * last_dx;
  const int64 y_last_point = y1 + sy * last_dy;
  const int64 box_left = std::min<int64>(x1, x_last_point) - half;
  const int64 box_top = std::min<int64>(y1, y_last_point) - half;
  const int64 box_right = std::max<int64>(x1, x_last_point) - half + width - 1;
  const int64 box_bottom = std::max<int64>(y1, y_last_point) - half + width - 1;
  if (BoxMissesImage(image_, box_left, box_top, box_right, box_bottom)) return;
  Touch(box_left, box_top, box_right, box_bottom);

  // Offsets along y (from y1, away from it) and back.
  auto y_offset_first_step = [&](int64 k) {
    return x_major ? line.FirstStepWithMinorAtLeast(k)
                   : std::clamp<int64>(k, 0, line.steps());
  };
  auto x_at = [&](int64 i) {
    return x1 + sx * (x_major ? i : line.MinorAt(i));
  };

  const PixelWriter out(image_, pen().mode);
  const int64 row_end = std::min<int64>(box_bottom, image_.height() - 1);
  for (int64 row = std::max<int64>(box_top, 0); row <= row_end; ++row) {
    // The stamp of a point at y covers rows y - half .. y - half + width - 1.
    const int64 y_low = row + half - width + 1;
    const int64 y_high = row + half;
    const int64 k_first = sy > 0 ? y_low - y1 : y1 - y_high;
    const int64 k_last = sy > 0 ? y_high - y1 : y1 - y_low;
    const int64 i_first = y_offset_first_step(k_first);
    const int64 i_last = y_offset_first_step(k_last + 1) - 1;
    if (i_first > i_last) continue;
    const int64 xa = x_at(i_first);
    const int64 xb = x_at(i_last);
    out.Span(row, std::min(xa, xb) - half, std::max(xa, xb) - half + width - 1,
             rgb);
  }
}

void ImageCanvas::DoRectangle(int x1, int y1, int x2, int y2) {
  if (image_.isNull() || x1 >= x2 || y1 >= y2) return;
  const int64 right = int64{x2} - 1;
  const int64 bottom = int64{y2} - 1;
  if (BoxMissesImage(image_, x1, y1, right, bottom)) return;
  Touch(x1, y1, right, bottom);
  const PixelWriter out(image_, pen().mode);
  const QRgb pen_rgb = Rgb(pen().color);
  const QRgb brush_rgb = Rgb(brush());
  const int64 row_end = std::min<int64>(bottom, image_.height() - 1);
  for (int64 y = std::max<int64>(y1, 0); y <= row_end; ++y) {
    if (y == y1 || y == bottom) {
      out.Span(y, x1, right, pen_rgb);
      continue;
    }
    out.Span(y, x1, x1, pen_rgb);
    out.Span(y, int64{x1} + 1, right - 1, brush_rgb);
    if (right != x1) out.Span(y, right, right, pen_rgb);
  }
}

void ImageCanvas::DoEllipse(int x1, int y1, int x2, int y2) {
  if (image_.isNull() || x1 >= x2 || y1 >= y2) return;
  const int64 bottom = int64{y2} - 1;
  if (BoxMissesImage(image_, x1, y1, int64{x2} - 1, bottom)) return;
  Touch(x1, y1, int64{x2} - 1, bottom);
  const int64 width = int64{x2} - x1;
  const int64 height = int64{y2} - y1;
  const PixelWriter out(image_, pen().mode);
  const QRgb pen_rgb = Rgb(pen().color);
  const QRgb brush_rgb = Rgb(brush());

  // A pixel is outline when one of its four neighbours is outside.
  const int64 row_first = std::max<int64>(y1, 0);
  const int64 row_end = std::min<int64>(bottom, image_.height() - 1);
  Run above = EllipseRow(width, height, row_first - y1 - 1);
  Run run = EllipseRow(width, height, row_first - y1);
  for (int64 y = row_first; y <= row_end; ++y) {
    const Run below = EllipseRow(width, height, y - y1 + 1);
    Run inside;
    if (!above.empty() && !below.empty()) {
      inside = {std::max({run.first + 1, above.first, below.first}),
                std::min({run.last - 1, above.last, below.last})};
    }
    if (inside.empty()) {
      out.Span(y, x1 + run.first, x1 + run.last, pen_rgb);
    } else {
      out.Span(y, x1 + run.first, x1 + inside.first - 1, pen_rgb);
      out.Span(y, x1 + inside.first, x1 + inside.last, brush_rgb);
      out.Span(y, x1 + inside.last + 1, x1 + run.last, pen_rgb);
    }
    above = run;
    run = below;
  }
}

void ImageCanvas::DoText(int x, int y, std::string_view utf8) {
  if (image_.isNull() || utf8.empty()) return;
  // Glyphs may overhang their cell, but never by more than kTextReach.
  const int64 margin = ladder::kTextReach;
  if (int64{x} - margin >= image_.width() ||
      int64{y} - margin >= image_.height() || int64{y} + margin <= 0) {
    return;
  }
  SpriteFont* sprite_font = CurrentFont();
  if (sprite_font == nullptr) return;
  // Of a long text that starts far left of the picture, what lies wholly
  // left of it is left out where the rest stands as in the whole text:
  // glyphs reach at most the margin either side of their cells.
  int64 at = x;
  const int64 hidden = -at - 2 * margin - 1;
  // Text is laid out in 26.6 fixed point, 2^25 pixels at most: what starts
  // further left than that cannot be placed, and measuring it would take
  // seconds.
  if (hidden > kMostLeftOut) return;
  if (hidden > kLeftOutFrom) {
    if (const std::optional<SpriteFont::LeftCut> cut =
            sprite_font->CuttingLeft(utf8, hidden)) {
      utf8.remove_prefix(cut->bytes);
      at += cut->pixels;
    }
  }
  // Of a long text only what can reach the right edge is drawn: the rest
  // starts past it and overhangs back by at most the margin.
  utf8 = sprite_font->Reaching(utf8, image_.width() - at + margin);
  const TextSprite& sprite =
      sprite_font->Get(Rgb(font().color), Rgb(brush()), utf8);
  if (at + sprite.advance + margin <= 0) return;
  DrawSprite(sprite, at, y);
}

void ImageCanvas::DrawSprite(const TextSprite& sprite, int64 x, int64 y) {
  const int64 left = std::max<int64>(0, -x);
  const int64 right = std::min<int64>(sprite.advance, image_.width() - x);
  const int64 top = std::max<int64>(0, -y);
  const int64 bottom = std::min<int64>(sprite.height, image_.height() - y);
  if (left < right && top < bottom) {
    Touch(x + left, y + top, x + right - 1, y + bottom - 1);
    for (int64 row = top; row < bottom; ++row) {
      const QRgb* from =
          reinterpret_cast<const QRgb*>(sprite.cell.constScanLine(row));
      QRgb* to = reinterpret_cast<QRgb*>(image_.scanLine(y + row)) + x;
      std::copy(from + left, from + right, to + left);
    }
  }
  for (const TextSprite::Overhang& pixel : sprite.overhang) {
    const int64 px = x + pixel.dx;
    const int64 py = y + pixel.dy;
    if (px < 0 || py < 0 || px >= image_.width() || py >= image_.height()) {
      continue;
    }
    Touch(px, py, px, py);
    QRgb* to = reinterpret_cast<QRgb*>(image_.scanLine(py)) + px;
    *to = BlendPixel(pixel.premultiplied, *to);
  }
}

SpriteFont* ImageCanvas::CurrentFont() {
  const ladder::Font& wanted = font();
  if (current_font_ == nullptr || current_size_ != wanted.size ||
      current_face_ != wanted.face) {
    current_font_ = FindSpriteFont(wanted.face, wanted.size);
    current_face_ = wanted.face;
    current_size_ = wanted.size;
  }
  return current_font_;
}

}  // namespace raster
