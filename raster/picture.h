// A picture that holds at most one bitmap and keeps it from one redraw to
// the next: emptying it only hides the bitmap, and the next canvas request
// whitens what the last drawing touched rather than allocating a new bitmap
// (a new one, of the size asked, only when the size changed).
#ifndef RASTER_PICTURE_H_
#define RASTER_PICTURE_H_

#include <QImage>
#include <memory>

#include "raster/image_canvas.h"

namespace raster {

class Picture {
 public:
  // The picture shows nothing until the next canvas request.
  void Clear() { empty_ = true; }
  bool empty() const { return empty_; }

  // The canvas while the picture is not empty; else a white canvas of the
  // given size with a new canvas's pen, brush and font.
  ImageCanvas& Canvas(int width, int height);

  // The bitmap; a null image when the picture is empty.
  const QImage& image() const;

 private:
  std::unique_ptr<ImageCanvas> canvas_;
  bool empty_ = true;
};

}  // namespace raster

#endif  // RASTER_PICTURE_H_
