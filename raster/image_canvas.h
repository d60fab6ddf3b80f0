// A ladder::Canvas that rasterises into a QImage with the pixel rules of the
// ladder picture: lines leave out their end point, rectangles and ellipses
// cover the box (x1, y1)-(x2 - 1, y2 - 1), and exclusive-or mode toggles every
// pixel of an operation exactly once. Text is drawn with QPainter and needs a
// QGuiApplication; without one, text is left out.
#ifndef RASTER_IMAGE_CANVAS_H_
#define RASTER_IMAGE_CANVAS_H_

#include <QImage>
#include <QRect>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ladder/canvas.h"

namespace raster {

class SpriteFont;
struct TextSprite;

// The largest picture one canvas draws here: a side of 32,767 pixels, and
// 2 GiB of 32-bit pixels, what one QImage can hold.
inline constexpr int kMostImageSide = 32767;
inline constexpr int64_t kMostImagePixels = int64_t{1} << 29;
constexpr bool FitsOneImage(int64_t width, int64_t height) {
  return width <= kMostImageSide && height <= kMostImageSide &&
         width * height <= kMostImagePixels;
}

class ImageCanvas : public ladder::Canvas {
 public:
  // A white picture of the given size (Format_RGB32); a negative size counts
  // as 0, and drawing on an empty picture does nothing.
  ImageCanvas(int width, int height);
  ~ImageCanvas() override;

  const QImage& image() const { return image_; }

  // Sets every pixel to `color`, so one canvas (and its text caches) can be
  // reused for the next redraw.
  void Fill(ladder::Color color);

  // Makes the canvas what a new one of its size is: every pixel white, the
  // default pen, brush and font. Only what was drawn since is whitened.
  void Reset();

  // Records the boxes drawn on from now, for showing a change made over the
  // picture again where it changed; whitening the picture stops recording.
  void BeginChanges();
  // The boxes drawn on since BeginChanges (right and bottom inside, clipped
  // to the picture), and stops recording. Every few dozen boxes are gathered
  // into one around them.
  std::vector<QRect> TakeChanges();

 protected:
  void DoLine(int x1, int y1, int x2, int y2) override;
  void DoText(int x, int y, std::string_view utf8) override;
  void DoEllipse(int x1, int y1, int x2, int y2) override;
  void DoRectangle(int x1, int y1, int x2, int y2) override;

 private:
  // The sprite font for the current face and size; nullptr when there is
  // no QGuiApplication.
  SpriteFont* CurrentFont();
  // Copies a text's cell to (x, y) and blends its overhang.
  void DrawSprite(const TextSprite& sprite, int64_t x, int64_t y);

  // Widens the box of pixels drawn on since the picture was last white.
  void Touch(int64_t x_first, int64_t y_first, int64_t x_last, int64_t y_last);

  QImage image_;
  // Boxes drawn on since BeginChanges, while `recording_`.
  std::vector<QRect> changes_;
  bool recording_ = false;
  // Pixels drawn on, clipped to the picture; empty when left > right.
  int64_t dirty_left_ = 0;
  int64_t dirty_top_ = 0;
  int64_t dirty_right_ = -1;
  int64_t dirty_bottom_ = -1;
  SpriteFont* current_font_ = nullptr;
  std::string current_face_;
  int current_size_ = 0;
};

}  // namespace raster

#endif  // RASTER_IMAGE_CANVAS_H_
